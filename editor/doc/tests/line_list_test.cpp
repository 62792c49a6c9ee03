/*
 * Checks CLineList, a linked list of fixed-size records with one cursor and a sentinel node at its
 * start, of kind 'S'. The cursor stands on a data line or on that sentinel, and most operations
 * work relative to it, so the tests check the cursor as closely as the order of lines. Deleted
 * nodes are kept for reuse, which shows in the count of allocated nodes. Init has to come before
 * any insertion, and Free takes the list back to the state before it. The last test runs a long
 * fixed sequence of edits against a plain vector.
 */
#include "editor/doc/line_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "editor/doc/tenji_line.h"

namespace {

// The id goes into both flags and the first text byte. The helpers below read it as record[2],
// which is text[0], so a line can still be identified after its flags change.
TenjiLine Line(BYTE id) {
    TenjiLine line{};
    line.flags = id;
    line.text[0] = id;
    return line;
}

class LineListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(list_.Init(kSlotSize), 1); }

    // The ids of all lines, first to last, read without moving the cursor.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (LineNode* n = list_.LineStart()->next; n->IsData(); n = n->next) ids.push_back(n->record[2]);
        return ids;
    }
    // -1 stands for a cursor on a sentinel, which carries no line.
    int CursorId() const { return list_.GetCursor()->IsData() ? list_.GetCursor()->record[2] : -1; }

    // Append leaves the cursor where it is, so after filling a fresh list it is still on 'S' and a
    // test calls Top or Bottom first. Ids start at 1 and are cast to a byte, so they repeat beyond
    // 255.
    void Fill(int count) {
        for (int i = 1; i <= count; ++i) {
            TenjiLine l = Line(static_cast<BYTE>(i));
            ASSERT_EQ(list_.Append(&l), 1);
        }
    }

    CLineList list_;
};

TEST_F(LineListTest, FreshListIsEmptyAndInvalid) {
    EXPECT_EQ(list_.State(), 1);
    // Ready and valid differ: State is 1 after Init, but the list is valid only once it holds a
    // line.
    EXPECT_FALSE(list_.IsValid());
    EXPECT_EQ(list_.GetCursor()->kind, 'S');
    EXPECT_EQ(list_.DeleteAll(), 0);
    EXPECT_EQ(list_.Next(), 0);
    EXPECT_EQ(list_.Top(), 0);
    CLineList second;
    EXPECT_EQ(second.Init(64), 1);
    EXPECT_EQ(second.Init(64), 0);  // only once while ready
}

TEST_F(LineListTest, InsertAfterMovesCursorAppendDoesNot) {
    TenjiLine a = Line(1), b = Line(2), c = Line(3), d = Line(4);
    ASSERT_EQ(list_.InsertAfter(&a), 1);  // onto an empty list, from 'S'
    EXPECT_EQ(CursorId(), 1);
    ASSERT_EQ(list_.InsertAfter(&c), 1);
    // Steps back from 3 to 1, so that the next insertion lands between them.
    ASSERT_EQ(list_.Prev(), 1);
    ASSERT_EQ(list_.InsertAfter(&b), 1);
    EXPECT_EQ(CursorId(), 2);
    ASSERT_EQ(list_.Append(&d), 1);
    EXPECT_EQ(CursorId(), 2);  // cursor stays in the middle
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list_.GetCursor()->flags, 2);  // flag copy kept in the node
}

TEST_F(LineListTest, MovesStopAtTheEnds) {
    Fill(3);
    ASSERT_EQ(list_.Bottom(), 1);
    EXPECT_EQ(list_.Next(), 0);
    EXPECT_EQ(CursorId(), 3);
    ASSERT_EQ(list_.Top(), 1);
    EXPECT_EQ(list_.Prev(), 0);
    EXPECT_EQ(CursorId(), 1);
    TenjiLine got{};
    EXPECT_EQ(list_.ReadNext(&got), 1);
    EXPECT_EQ(got.text[0], 2);
    EXPECT_EQ(list_.GetNextRecord()[2], 3);
    EXPECT_EQ(list_.ReadNext(&got), 0);
    EXPECT_EQ(CursorId(), 3);
    EXPECT_EQ(list_.GetPrevRecord()[2], 2);
}

TEST_F(LineListTest, DeletingFirstLineLeavesCursorOnStart) {
    Fill(3);
    ASSERT_EQ(list_.Top(), 1);
    // Delete puts the cursor on the node before the deleted one, which for the first line is the
    // start sentinel.
    ASSERT_EQ(list_.Delete(), 1);
    EXPECT_EQ(list_.GetCursor()->kind, 'S');
    // A read at the sentinel fails and gives an all-zero record.
    const BYTE* rec = list_.GetRecord();
    EXPECT_TRUE(std::all_of(rec, rec + kSlotSize, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(list_.Delete(), 0);
    EXPECT_EQ(list_.Write(rec), 0);
    EXPECT_EQ(list_.Prev(), 0);
    // Next reaches the new first line; InsertAfter from 'S' makes a new first line.
    ASSERT_EQ(list_.Next(), 1);
    EXPECT_EQ(CursorId(), 2);
    // Prev stops at the first line and does not step onto the sentinel, so the cursor has to be
    // set there directly.
    ASSERT_EQ(list_.Prev(), 0);
    list_.SetCursor(list_.LineStart());
    TenjiLine n = Line(9);
    ASSERT_EQ(list_.InsertAfter(&n), 1);
    EXPECT_EQ(Ids(), (std::vector<int>{9, 2, 3}));
}

TEST_F(LineListTest, ParkedNodesAreReused) {
    Fill(100);
    EXPECT_EQ(list_.AllocatedNodes(), 100u);
    // DeleteAll parks the nodes instead of releasing them, so filling the list again allocates
    // nothing.
    ASSERT_EQ(list_.DeleteAll(), 1);
    EXPECT_FALSE(list_.IsValid());
    EXPECT_EQ(list_.GetCursor()->kind, 'S');
    Fill(100);
    EXPECT_EQ(list_.AllocatedNodes(), 100u);  // all from the free ring
    ASSERT_EQ(list_.Top(), 1);
    ASSERT_EQ(list_.Delete(), 1);
    TenjiLine l = Line(200);
    ASSERT_EQ(list_.InsertAfter(&l), 1);
    EXPECT_EQ(list_.AllocatedNodes(), 100u);
    // A reused node carries the new record only.
    EXPECT_EQ(list_.GetRecord()[2], 200);
    Fill(1);
    EXPECT_EQ(list_.AllocatedNodes(), 101u);
}

TEST_F(LineListTest, FailedReadZeroesScratch) {
    Fill(1);
    ASSERT_EQ(list_.Top(), 1);
    // The pointer leads to a buffer that the list reuses for its reads. Its content holds only
    // until the next read, so a caller that needs it longer has to copy it.
    const BYTE* rec = list_.GetRecord();
    EXPECT_EQ(rec[2], 1);
    EXPECT_EQ(list_.ReadNext(nullptr), 0);
    EXPECT_EQ(rec[2], 0);  // same scratch, now cleared
}

TEST_F(LineListTest, WriteUpdatesRecordAndFlags) {
    Fill(2);
    ASSERT_EQ(list_.Bottom(), 1);
    TenjiLine l = Line(7);
    // Makes the flags differ from the id, so that the checks can tell the record's text from its
    // flags.
    l.flags = 0x40;
    ASSERT_EQ(list_.WritePrev(&l), 1);
    EXPECT_EQ(CursorId(), 7);
    EXPECT_EQ(list_.GetCursor()->flags, 0x40);
    EXPECT_EQ(list_.SetFlags(0x20), 1);
    EXPECT_EQ(list_.GetCursor()->flags, 0x20);
    EXPECT_EQ(list_.Write(nullptr), 0);
}

TEST_F(LineListTest, FreeMakesListReusable) {
    Fill(5);
    list_.Free();
    EXPECT_EQ(list_.State(), 0);
    EXPECT_EQ(list_.RecordSize(), 0u);
    // The sentinel is still there after Free, so asking for the cursor stays possible while the
    // list is not ready.
    EXPECT_EQ(list_.GetCursor()->kind, 'S');
    TenjiLine l = Line(1);
    EXPECT_EQ(list_.InsertAfter(&l), 0);  // not ready
    ASSERT_EQ(list_.Init(kSlotSize), 1);
    Fill(2);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
}

TEST_F(LineListTest, RandomEditsMatchAModel) {
    // Compare every operation against a plain vector with an index cursor.
    std::vector<int> model;
    int cursor = -1;  // -1: on the start sentinel
    unsigned seed = 12345;
    // A fixed seed and plain unsigned arithmetic give the same edits on each run, so a failure can
    // be repeated. The result lies in 0 to n - 1.
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int nextId = 1;
    for (int step = 0; step < 20000; ++step) {
        switch (rnd(5)) {
            // Two of the five outcomes insert and one deletes, so the list tends to grow during
            // the run.
            case 0: case 1: {
                TenjiLine l = Line(static_cast<BYTE>(nextId));
                ASSERT_EQ(list_.InsertAfter(&l), 1);
                // The record keeps the id as one byte, so the model has to cut it likewise: id 256
                // becomes 0. From the sentinel, -1 + 1 = 0 inserts at the front.
                model.insert(model.begin() + (cursor + 1), nextId & 0xFF);
                ++cursor;
                ++nextId;
                break;
            }
            case 2:
                if (cursor >= 0) {
                    ASSERT_EQ(list_.Delete(), 1);
                    model.erase(model.begin() + cursor);
                    // Deleting index 0 gives -1, the sentinel, just as the list does.
                    --cursor;
                } else {
                    EXPECT_EQ(list_.Delete(), 0);
                }
                break;
            case 3: {
                bool can = cursor + 1 < static_cast<int>(model.size());
                ASSERT_EQ(list_.Next(), can ? 1 : 0);
                if (can) ++cursor;
                break;
            }
            case 4: {
                // At index 0 there is no way back, so only a deletion brings the cursor to -1
                // again.
                bool can = cursor > 0;
                ASSERT_EQ(list_.Prev(), can ? 1 : 0);
                if (can) --cursor;
                break;
            }
        }
        ASSERT_EQ(CursorId(), cursor >= 0 ? model[cursor] : -1);
    }
    EXPECT_EQ(Ids(), model);
    // There were nextId - 1 insertions, and each needs at most one new node.
    EXPECT_LE(list_.AllocatedNodes(), static_cast<std::size_t>(nextId));
}

}  // namespace
