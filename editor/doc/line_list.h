// The line store of a document: a cursor-based, doubly linked ring of
// fixed-size records. Deleted records are parked in a second ring and reused,
// so editing allocates only when a document grows past its largest size.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/types.h"

struct LineNode {
    LineNode* ringStart;  // start sentinel of the ring the node belongs to
    LineNode* next;
    LineNode* prev;
    char kind;            // 'S' line-ring start, 's' free-ring start, 'E' end, 'D' data
    BYTE flags;           // copy of byte 0 of the record
    BYTE* record;         // record-size block, none for sentinels

    bool IsData() const { return kind == 'D'; }
};

class CLineList {
public:
    CLineList();
    ~CLineList();
    CLineList(const CLineList&) = delete;
    CLineList& operator=(const CLineList&) = delete;

    int Init(unsigned recordSize);
    void Free();
    void Destroy();
    bool IsValid() const;

    int InsertAfter(const void* record);
    int Append(const void* record);
    int Delete();
    int DeleteAll();

    int Read(void* destination = nullptr);
    const BYTE* GetRecord();
    int ReadNext(void* destination);
    const BYTE* GetNextRecord();
    int ReadPrev(void* destination);
    const BYTE* GetPrevRecord();
    int Write(const void* record);
    int WritePrev(const void* record);

    int Next();
    int Prev();
    int Top();
    int Bottom();
    int SetFlags(BYTE flags);

    // Walks read the cursor node and its neighbours directly; callers that keep
    // node pointers (view top, range ends) put them back with SetCursor.
    LineNode* GetCursor() const { return m_pCursor; }
    void SetCursor(LineNode* node) { m_pCursor = node; }
    LineNode* LineStart() const { return m_pLineStart; }
    LineNode* LineEnd() const { return m_pLineEnd; }

    int State() const { return m_nState; }
    unsigned RecordSize() const { return m_nRecordSize; }
    // Number of data nodes ever allocated: parked nodes are reused, so this
    // grows only with the largest size the list has had.
    std::size_t AllocatedNodes() const { return m_nAllocated; }

private:
    LineNode* NewSentinel(char kind);
    LineNode* NewDataNode();
    void ReleaseRing(LineNode* start, LineNode* end);
    void ClearScratch();
    bool CursorOnData() const;

    int m_nState = 0;
    unsigned m_nRecordSize = 0;
    LineNode* m_pCursor = nullptr;
    LineNode* m_pFree = nullptr;
    BYTE* m_pScratch = nullptr;

    LineNode* m_pLineStart = nullptr;
    LineNode* m_pLineEnd = nullptr;
    LineNode* m_pFreeEnd = nullptr;
    std::size_t m_nAllocated = 0;

    // Data nodes and their records come from blocks, so that loading a
    // document of a hundred thousand lines does not ask for two allocations
    // per line. A node is never freed alone: deleted nodes are parked, and
    // the blocks go when the list is freed.
    std::vector<LineNode*> m_NodeBlocks;
    std::vector<BYTE*> m_RecordBlocks;
    std::size_t m_nBlockNodes = 0;  // size of the newest block
    std::size_t m_nBlockUsed = 0;   // nodes taken from it
};
