// The received-document list: one entry per document the note-taker
// publishes (the text the list box shows, the title in cells, the text the
// braille display shows), its stored form, and the rules of the list dialog
// that shows it (what the focus says and shows, the Space key, OK).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/transfer/transfer_texts.h"
#include "platform/core/types.h"

class TenjiTextConverter;

// An entry: three zero-terminated texts of 128 bytes each.
struct ReceiveDocEntry {
    static constexpr std::size_t kTextSize = 128;
    char list[kTextSize] = {};     // title as full-width kana + " %u頁 %u行 %uマス"
    char title[kTextSize] = {};    // title in the editor's cell code
    char display[kTextSize] = {};  // title cells + " %uﾍﾟｰｼﾞ  %uｷﾞｮｰ  %uﾏｽ"
};
static_assert(sizeof(ReceiveDocEntry) == 384);

// The editor's cells of a title in device cells (at most 64): the device
// blank becomes the editor's blank.
std::string TitleCells(std::string_view deviceTitle);

// The title cells read as kana with the chord translator's kana reading:
// only single-byte characters are kept.
std::string TitleToKana(std::string_view cells, TenjiTextConverter& converter);

// Half-width katakana and punctuation as full-width characters (a voiced or
// semi-voiced mark joined to the kana before it), a blank as the full-width
// blank; two-byte characters and other bytes unchanged.
std::string ToFullWidth(std::string_view text);

// An entry for a document. Texts too long for their 128 bytes lose the end
// of the title (at a character's boundary), never the numbers.
ReceiveDocEntry MakeReceiveEntry(std::string_view deviceTitle, unsigned pages, unsigned lines,
                                 unsigned cells, TenjiTextConverter& converter);

class CReceiveDocList {
  public:
    void Add(const ReceiveDocEntry& entry) { entries_.push_back(entry); }
    std::size_t Count() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }
    const ReceiveDocEntry& At(std::size_t i) const { return entries_[i]; }
    void Clear() { entries_.clear(); }

    // The stored form: the entry count (u32, little-endian), then the entries.
    std::string Serialize() const;
    // False, with the list unchanged, for bytes of another form.
    bool Deserialize(std::string_view bytes);

  private:
    std::vector<ReceiveDocEntry> entries_;
};

// ---- The list dialog's rules ----------------------------------------------------

enum class ReceiveListFocus { kList, kOk, kCancel };

// What the dialog says and shows for the focus: `spoken` is spoken first,
// then `cells` (a row's title) is read out as a braille line.
struct ReceiveListTexts {
    std::string spoken;
    std::string cells;
    std::string display;
};
// `row` is the selected row (-1 none); `firstEntry` when the list gets the
// focus for the first time.
ReceiveListTexts ReceiveListFocusTexts(const CReceiveDocList& list, ReceiveListFocus focus, int row,
                                       bool firstEntry);

// The row a Space moves the selection to; the same row, with `beep`, on the
// last one.
int ReceiveListSpace(int row, std::size_t count, bool* beep);

// The box of OK without a selection; none when OK may end the dialog.
std::optional<TransferBox> ReceiveListCheckOk(int row, bool screenReader, bool sharedPort);

// A routing key on the list: the display text from the title label on, with
// the cursor at `offset`; false (a beep) beyond the text.
bool ReceiveListRouting(const CReceiveDocList& list, int row, int offset, std::string* display,
                        int* cursor);
