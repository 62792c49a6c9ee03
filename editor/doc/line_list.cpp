#include "editor/doc/line_list.h"

#include <cstring>
#include <new>

namespace {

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
    if (m_nState != 0) return 0;
    m_pScratch = new (std::nothrow) BYTE[recordSize ? recordSize : 1]();
    if (!m_pScratch) return 0;
    m_nRecordSize = recordSize;
    m_nState = 1;
    return 1;
}

void CLineList::ReleaseRing(LineNode* start, LineNode* end) {
    LineNode* node = start->next;
    while (node != end) {
        LineNode* next = node->next;
        delete[] node->record;
        delete node;
        node = next;
    }
    LinkRing(start, end);
}

void CLineList::Free() {
    if (m_nState != 1) return;
    ReleaseRing(m_pLineStart, m_pLineEnd);
    ReleaseRing(m_pFree, m_pFreeEnd);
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
        node = new (std::nothrow) LineNode{};
        if (!node) return 0;
        node->record = new (std::nothrow) BYTE[m_nRecordSize]();
        if (!node->record) {
            delete node;
            return 0;
        }
        node->kind = 'D';
        ++m_nAllocated;
    }
    LineNode* previous = m_pCursor;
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
    m_pCursor = m_pLineEnd->prev;
    int ok = InsertAfter(record);
    m_pCursor = saved;
    return ok;
}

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
    m_pCursor = m_pLineEnd->prev;
    while (m_pCursor != m_pLineStart) {
        if (!Delete()) return 0;
    }
    return 1;
}

int CLineList::Read(void* destination) {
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

int CLineList::SetFlags(BYTE flags) {
    if (!IsValid() || !CursorOnData()) return 0;
    m_pCursor->flags = flags;
    return 1;
}
