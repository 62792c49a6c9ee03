// First-in first-out queue of copied byte blocks, through which the
// user-interface thread hands data to a serial port's worker thread.
#pragma once

#include <mutex>
#include <vector>

#include "platform/core/types.h"

class CBlockQueue {
public:
    CBlockQueue();
    ~CBlockQueue();
    CBlockQueue(const CBlockQueue&) = delete;
    CBlockQueue& operator=(const CBlockQueue&) = delete;

    // Appends a copy of the bytes; 0 when the queue has been cleared or
    // memory runs out, and the queue is unchanged then.
    BOOL Push(const BYTE* data, DWORD length);
    // Removes the head block into `buffer` (room for `capacity` bytes) and
    // gives its length; 0 when the queue is empty or the head block does not
    // fit, which leaves it queued.
    BOOL Pop(BYTE* buffer, DWORD capacity, DWORD* length = nullptr);
    // Removes the head block whole, its size and bytes in one hold of the
    // lock; false when nothing is queued.
    bool TakeHead(std::vector<BYTE>* block);
    DWORD HeadSize();
    BOOL IsEmpty();
    // Frees every block; the queue takes no blocks afterwards.
    void Clear();

private:
    struct Node {
        Node* next = nullptr;
        DWORD length = 0;
        BYTE* data = nullptr;
    };

    // Takes the lock; a user-interface thread keeps its windows answering
    // while another thread holds it.
    std::unique_lock<std::mutex> Lock();
    Node* UnlinkHead();

    std::mutex mu_;
    Node* sentinel_ = nullptr;  // null once cleared
    Node* tail_ = nullptr;
};
