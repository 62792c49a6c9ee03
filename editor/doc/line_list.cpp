/*
 * Keeps fixed-size records in a ring between two sentinels and works on them through one cursor.
 * Init must succeed before records can be inserted. An insertion takes a parked node from the free
 * ring or, failing that, a new one from a block; a deletion parks the node again. Reads and writes
 * also pass through one shared scratch record, whose contents last until the next such call. Free
 * returns the list to its state before Init, while Destroy also removes the sentinels and ends its
 * use.
 */
#include "editor/doc/line_list.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Blocks grow from a few lines for a short document to a thousand lines; a
// larger block would be mapped and unmapped afresh by the allocator each time.
constexpr std::size_t kFirstBlockNodes = 32;
constexpr std::size_t kLargestBlockNodes = 1024;

// Makes the two sentinels each other's only neighbours. On a ring in use this drops its nodes
// without freeing them.
void LinkRing(LineNode* start, LineNode* end) {
    start->next = end;
    start->prev = end;
    end->next = start;
    end->prev = start;
    end->ringStart = start;
    start->ringStart = start;
}

void Unlink(LineNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

// The old successor is reached through at->next, so it must be relinked before at->next is
// overwritten. Taking over ringStart moves a node's membership when it passes between the line
// ring and the free ring.
void LinkAfter(LineNode* at, LineNode* node) {
    node->prev = at;
    node->next = at->next;
    at->next->prev = node;
    at->next = node;
    node->ringStart = at->ringStart;
}

}  // namespace

LineNode* CLineList::NewSentinel(char kind) {
    LineNode* node = new (std::nothrow) LineNode{};
    if (node) node->kind = kind;
    return node;
}

CLineList::CLineList() {
    m_pLineStart = NewSentinel('S');
    m_pLineEnd = NewSentinel('E');
    m_pFree = NewSentinel('s');
    m_pFreeEnd = NewSentinel('E');
    // Deleting a null pointer does nothing, so a partial set of sentinels can be released alike.
    // State -1 then makes Init refuse.
    if (!m_pLineStart || !m_pLineEnd || !m_pFree || !m_pFreeEnd) {
        delete m_pLineStart;
        delete m_pLineEnd;
        delete m_pFree;
        delete m_pFreeEnd;
        m_pLineStart = m_pLineEnd = m_pFree = m_pFreeEnd = nullptr;
        m_nState = -1;
        return;
    }
    LinkRing(m_pLineStart, m_pLineEnd);
    LinkRing(m_pFree, m_pFreeEnd);
    m_pCursor = m_pLineStart;
}

CLineList::~CLineList() { Destroy(); }

int CLineList::Init(unsigned recordSize) {
    // Succeeds from state 0 alone: a list already in use must be freed first, and a destroyed one
    // stays unusable.
    if (m_nState != 0) return 0;
    m_pScratch = new (std::nothrow) BYTE[recordSize ? recordSize : 1]();
    if (!m_pScratch) return 0;
    m_nRecordSize = recordSize;
    m_nState = 1;
    return 1;
}

void CLineList::ReleaseRing(LineNode* start, LineNode* end) {
    // The nodes belong to the blocks, which Free releases.
    LinkRing(start, end);
}

LineNode* CLineList::NewDataNode() {
    if (m_NodeBlocks.empty() || m_nBlockUsed == m_nBlockNodes) {
        // Block sizes run 32, 64, 128 and so on up to 1024, and start at 32 again after Free.
        const std::size_t count =
            m_NodeBlocks.empty() ? kFirstBlockNodes : std::min(m_nBlockNodes * 2, kLargestBlockNodes);
        try {
            // Room in both vectors is reserved first, so the push_back calls below cannot throw
            // and lose the new blocks, and the two vectors stay paired.
            m_NodeBlocks.reserve(m_NodeBlocks.size() + 1);
            m_RecordBlocks.reserve(m_RecordBlocks.size() + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        auto* nodes = new (std::nothrow) LineNode[count];
        if (!nodes) return nullptr;
        auto* records = new (std::nothrow) BYTE[count * m_nRecordSize];
        if (!records) {
            delete[] nodes;
            return nullptr;
        }
        m_NodeBlocks.push_back(nodes);
        m_RecordBlocks.push_back(records);
        m_nBlockNodes = count;
        m_nBlockUsed = 0;
    }
    // Blocks are not cleared ahead: a node is filled here and its record is
    // written whole before the node is linked in.
    LineNode* node = m_NodeBlocks.back() + m_nBlockUsed;
    *node = LineNode{};
    // Node i owns slice i of the record block: with 48-byte records, node 5 starts at byte 240.
    node->record = m_RecordBlocks.back() + m_nBlockUsed * m_nRecordSize;
    std::memset(node->record, 0, m_nRecordSize);
    node->kind = 'D';
    ++m_nBlockUsed;
    ++m_nAllocated;
    return node;
}

// Node pointers kept by callers are invalid after this. Init may follow with another record size.
void CLineList::Free() {
    if (m_nState != 1) return;
    ReleaseRing(m_pLineStart, m_pLineEnd);
    ReleaseRing(m_pFree, m_pFreeEnd);
    for (LineNode* block : m_NodeBlocks) delete[] block;
    for (BYTE* block : m_RecordBlocks) delete[] block;
    m_NodeBlocks.clear();
    m_RecordBlocks.clear();
    m_nBlockUsed = m_nBlockNodes = 0;
    delete[] m_pScratch;
    m_pScratch = nullptr;
    m_nRecordSize = 0;
    m_nState = 0;
    m_pCursor = m_pLineStart;
    m_nAllocated = 0;
}

void CLineList::Destroy() {
    Free();
    delete m_pLineStart;
    delete m_pLineEnd;
    delete m_pFree;
    delete m_pFreeEnd;
    m_pLineStart = m_pLineEnd = m_pFree = m_pFreeEnd = nullptr;
    m_pCursor = nullptr;
    if (m_nState == 0) m_nState = -1;  // the sentinels are gone: never ready again
}

// An empty list is not valid in this sense, so moves, reads and DeleteAll return 0 on it.
// InsertAfter makes its own checks instead, or no first line could be added.
bool CLineList::IsValid() const {
    return m_nState == 1 && m_nRecordSize != 0 && m_pCursor && m_pFree &&
           m_pLineStart->next != m_pLineEnd;
}

bool CLineList::CursorOnData() const { return m_pCursor && m_pCursor->IsData(); }

void CLineList::ClearScratch() {
    if (m_pScratch) std::memset(m_pScratch, 0, m_nRecordSize);
}

int CLineList::InsertAfter(const void* record) {
    if (m_nState != 1 || m_nRecordSize == 0 || !m_pCursor || !m_pFree || !record) return 0;
    // The cursor may rest on the start sentinel (empty list, or after the first
    // line was deleted); it can never be on an end sentinel.
    if (m_pCursor->kind != 'S' && !m_pCursor->IsData()) return 0;
    LineNode* node = m_pFree->next;
    bool reused = node != m_pFreeEnd;
    if (reused) {
        Unlink(node);
    } else {
        node = NewDataNode();
        if (!node) return 0;
    }
    LineNode* previous = m_pCursor;
    // Linking and moving the cursor come before Write, which needs a non-empty list and a cursor
    // on a data node.
    LinkAfter(m_pCursor, node);
    m_pCursor = node;
    if (!Write(record)) {
        Unlink(node);
        m_pCursor = previous;
        LinkAfter(m_pFree, node);
        return 0;
    }
    return 1;
}

int CLineList::Append(const void* record) {
    if (!m_pLineEnd) return 0;
    LineNode* saved = m_pCursor;
    // In an empty list this is the start sentinel, which InsertAfter accepts. The caller's cursor
    // is put back whether or not the insertion succeeds.
    m_pCursor = m_pLineEnd->prev;
    int ok = InsertAfter(record);
    m_pCursor = saved;
    return ok;
}

// The cursor moves to the line before, which is the start sentinel when the first line goes. The
// parked node keeps kind 'D' and its record, so a kept pointer to it still looks like a line.
int CLineList::Delete() {
    if (!IsValid() || !CursorOnData()) return 0;
    LineNode* node = m_pCursor;
    m_pCursor = node->prev;
    Unlink(node);
    LinkAfter(m_pFree, node);
    return 1;
}

int CLineList::DeleteAll() {
    if (!IsValid()) return 0;
    // Works from the last line backwards, as each Delete steps the cursor to the line before,
    // until it reaches the start sentinel.
    m_pCursor = m_pLineEnd->prev;
    while (m_pCursor != m_pLineStart) {
        if (!Delete()) return 0;
    }
    return 1;
}

int CLineList::Read(void* destination) {
    // Clearing first means that a failed read leaves zeros, which is what GetRecord then hands
    // out.
    ClearScratch();
    if (!IsValid() || !CursorOnData() || !m_pCursor->record) return 0;
    std::memcpy(m_pScratch, m_pCursor->record, m_nRecordSize);
    if (destination) std::memcpy(destination, m_pCursor->record, m_nRecordSize);
    return 1;
}

const BYTE* CLineList::GetRecord() {
    Read(nullptr);
    return m_pScratch;
}

int CLineList::ReadNext(void* destination) {
    ClearScratch();
    if (!Next()) return 0;
    return Read(destination);
}

const BYTE* CLineList::GetNextRecord() {
    ReadNext(nullptr);
    return m_pScratch;
}

int CLineList::ReadPrev(void* destination) {
    ClearScratch();
    if (!Prev()) return 0;
    return Read(destination);
}

const BYTE* CLineList::GetPrevRecord() {
    ReadPrev(nullptr);
    return m_pScratch;
}

int CLineList::Write(const void* record) {
    // The scratch record is cleared before the copy, so record must not be a pointer obtained from
    // GetRecord or its siblings.
    ClearScratch();
    if (!IsValid() || !m_pScratch || !record || !CursorOnData() || !m_pCursor->record) return 0;
    std::memcpy(m_pCursor->record, record, m_nRecordSize);
    std::memcpy(m_pScratch, record, m_nRecordSize);
    return SetFlags(static_cast<const BYTE*>(record)[0]);
}

int CLineList::WritePrev(const void* record) {
    if (!Prev()) return 0;
    return Write(record);
}

int CLineList::Next() {
    if (!IsValid() || m_pCursor->next->kind == 'E') return 0;
    m_pCursor = m_pCursor->next;
    return 1;
}

int CLineList::Prev() {
    // The ring is closed, so the start sentinel's prev is the end sentinel; the last test keeps
    // the cursor from stepping there.
    if (!IsValid() || m_pCursor->prev->kind == 'S' || m_pCursor->prev->kind == 's' ||
        m_pCursor->kind == 'S')
        return 0;
    m_pCursor = m_pCursor->prev;
    return 1;
}

int CLineList::Top() {
    if (!IsValid()) return 0;
    m_pCursor = m_pLineStart->next;
    return 1;
}

int CLineList::Bottom() {
    if (!IsValid()) return 0;
    m_pCursor = m_pLineEnd->prev;
    return 1;
}

// Changes the node's copy alone and leaves byte 0 of the record as it was; Write sets both
// together.
int CLineList::SetFlags(BYTE flags) {
    if (!IsValid() || !CursorOnData()) return 0;
    m_pCursor->flags = flags;
    return 1;
}
