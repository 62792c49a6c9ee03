#include "editor/transfer/block_queue.h"

#include <cstring>
#include <new>
#include <thread>

#include "platform/win/message.h"

CBlockQueue::CBlockQueue() {
    sentinel_ = new (std::nothrow) Node;
    tail_ = sentinel_;
}

CBlockQueue::~CBlockQueue() { Clear(); }

std::unique_lock<std::mutex> CBlockQueue::Lock() {
    std::unique_lock<std::mutex> lk(mu_, std::try_to_lock);
    while (!lk.owns_lock()) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            std::this_thread::yield();
        }
        lk.try_lock();
    }
    return lk;
}

BOOL CBlockQueue::Push(const BYTE* data, DWORD length) {
    Node* node = new (std::nothrow) Node;
    if (!node) return 0;
    node->length = length;
    node->data = new (std::nothrow) BYTE[length > 0 ? length : 1];
    if (!node->data) {
        delete node;
        return 0;
    }
    if (length > 0) std::memcpy(node->data, data, length);
    auto lk = Lock();
    if (!sentinel_) {
        lk.unlock();
        delete[] node->data;
        delete node;
        return 0;
    }
    tail_->next = node;
    tail_ = node;
    return 1;
}

CBlockQueue::Node* CBlockQueue::UnlinkHead() {
    if (!sentinel_ || !sentinel_->next) return nullptr;
    Node* head = sentinel_->next;
    sentinel_->next = head->next;
    if (tail_ == head) tail_ = sentinel_;
    return head;
}

BOOL CBlockQueue::Pop(BYTE* buffer, DWORD capacity, DWORD* length) {
    auto lk = Lock();
    if (!sentinel_ || !sentinel_->next || sentinel_->next->length > capacity) return 0;
    Node* head = UnlinkHead();
    lk.unlock();
    if (head->length > 0) std::memcpy(buffer, head->data, head->length);
    if (length) *length = head->length;
    delete[] head->data;
    delete head;
    return 1;
}

bool CBlockQueue::TakeHead(std::vector<BYTE>* block) {
    auto lk = Lock();
    Node* head = UnlinkHead();
    lk.unlock();
    if (!head) return false;
    block->assign(head->data, head->data + head->length);
    delete[] head->data;
    delete head;
    return true;
}

DWORD CBlockQueue::HeadSize() {
    auto lk = Lock();
    return sentinel_ && sentinel_->next ? sentinel_->next->length : 0;
}

BOOL CBlockQueue::IsEmpty() {
    auto lk = Lock();
    return !sentinel_ || !sentinel_->next;
}

void CBlockQueue::Clear() {
    auto lk = Lock();
    Node* node = sentinel_;
    sentinel_ = nullptr;
    tail_ = nullptr;
    lk.unlock();
    while (node) {
        Node* next = node->next;
        delete[] node->data;
        delete node;
        node = next;
    }
}
