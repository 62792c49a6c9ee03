#include "editor/transfer/receive_doc_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/doc/buffer_services.h"
#include "editor/doc/device_cell.h"
#include "platform/core/bytes.h"
#include "platform/core/sjis.h"

namespace {

constexpr std::size_t kTitleCells = 64;
constexpr char kListLabel[] = "ｼﾞｭｼﾝ ﾌﾞﾝｼｮ ｲﾁﾗﾝ  l  ";

// Full-width forms of the half-width characters 0xA1-0xDF.
constexpr const char* kFullWidth[] = {
    "。", "「", "」", "、", "・", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ", "ー",
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
    "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
    "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "゛", "゜",
};
static_assert(sizeof kFullWidth / sizeof kFullWidth[0] == 0xDF - 0xA1 + 1);

constexpr BYTE kVoiced = 0xDE;      // ﾞ
constexpr BYTE kSemiVoiced = 0xDF;  // ﾟ

bool TakesVoiced(BYTE b) {
    return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);
}  // ｶ-ﾄ, ﾊ-ﾎ
bool TakesSemiVoiced(BYTE b) { return b >= 0xCA && b <= 0xCE; }  // ﾊ-ﾎ

// Copies `text` into a 128-byte field, cut at a character's boundary.
void Put(char (&field)[ReceiveDocEntry::kTextSize], std::string_view text) {
    std::size_t n = 0;
    while (n < text.size()) {
        const std::size_t step = plat::IsSjisLeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
        if (n + step > ReceiveDocEntry::kTextSize - 1) break;
        n += step;
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), n);
}

// `title` and then `tail`, the title cut so that the tail always fits.
std::string Joined(std::string_view title, const std::string& tail) {
    const std::size_t room =
        ReceiveDocEntry::kTextSize - 1 - std::min(tail.size(), ReceiveDocEntry::kTextSize - 1);
    std::size_t n = 0;
    while (n < title.size()) {
        const std::size_t step = plat::IsSjisLeadByte(static_cast<unsigned char>(title[n])) ? 2 : 1;
        if (n + step > room) break;
        n += step;
    }
    return std::string(title.substr(0, n)) + tail;
}

}  // namespace

std::string TitleCells(std::string_view deviceTitle) {
    std::string cells;
    for (char c : deviceTitle.substr(0, std::min(deviceTitle.size(), kTitleCells))) {
        const BYTE b = static_cast<BYTE>(c);
        if (b == 0) break;
        cells.push_back(static_cast<char>(b == kDeviceBlank ? kBlankCell : DeviceCellToCode(b)));
    }
    return cells;
}

std::string TitleToKana(std::string_view cells, TenjiTextConverter& converter) {
    std::string kana;
    converter.BeginCellToKana(false);
    for (char c : cells) {
        const std::string out = converter.CellToKana(static_cast<BYTE>(c));
        for (std::size_t i = 0; i < out.size();) {
            if (plat::IsSjisLeadByte(static_cast<unsigned char>(out[i]))) {
                i += 2;
                continue;
            }
            kana.push_back(out[i++]);
        }
    }
    // A final blank closes the reading; what it gives is not part of the title.
    converter.CellToKana(kBlankCell);
    converter.EndCellToKana();
    return kana;
}

std::string ToFullWidth(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const BYTE b = static_cast<BYTE>(text[i]);
        if (plat::IsSjisLeadByte(b) && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            ++i;
            continue;
        }
        if (b == ' ') {
            out += "　";
            continue;
        }
        if (b < 0xA1 || b > 0xDF) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        std::string full = kFullWidth[b - 0xA1];
        const BYTE next = i + 1 < text.size() ? static_cast<BYTE>(text[i + 1]) : 0;
        if (b == 0xB3 && next == kVoiced) {  // ｳﾞ
            full = "ヴ";
            ++i;
        } else if (next == kVoiced && TakesVoiced(b)) {
            full[1] = static_cast<char>(full[1] + 1);
            ++i;
        } else if (next == kSemiVoiced && TakesSemiVoiced(b)) {
            full[1] = static_cast<char>(full[1] + 2);
            ++i;
        }
        out += full;
    }
    return out;
}

ReceiveDocEntry MakeReceiveEntry(std::string_view deviceTitle, unsigned pages, unsigned lines,
                                 unsigned cells, TenjiTextConverter& converter) {
    ReceiveDocEntry entry;
    const std::string title = TitleCells(deviceTitle);
    char tail[96];
    std::snprintf(tail, sizeof tail, " %u頁 %u行 %uマス", pages, lines, cells);
    Put(entry.list, Joined(ToFullWidth(TitleToKana(title, converter)), tail));
    Put(entry.title, title);
    std::snprintf(tail, sizeof tail, " %uﾍﾟｰｼﾞ  %uｷﾞｮｰ  %uﾏｽ", pages, lines, cells);
    Put(entry.display, Joined(title, tail));
    return entry;
}

std::string CReceiveDocList::Serialize() const {
    std::string out(4, '\0');
    plat::PutU32(reinterpret_cast<BYTE*>(out.data()), static_cast<std::uint32_t>(entries_.size()));
    for (const ReceiveDocEntry& e : entries_) {
        out.append(e.list, sizeof e.list);
        out.append(e.title, sizeof e.title);
        out.append(e.display, sizeof e.display);
    }
    return out;
}

bool CReceiveDocList::Deserialize(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    const std::uint32_t count = plat::GetU32(reinterpret_cast<const BYTE*>(bytes.data()));
    if ((bytes.size() - 4) / sizeof(ReceiveDocEntry) != count ||
        (bytes.size() - 4) % sizeof(ReceiveDocEntry) != 0)
        return false;
    std::vector<ReceiveDocEntry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* at = bytes.data() + 4 + i * sizeof(ReceiveDocEntry);
        ReceiveDocEntry& e = entries[i];
        std::memcpy(e.list, at, sizeof e.list);
        std::memcpy(e.title, at + 128, sizeof e.title);
        std::memcpy(e.display, at + 256, sizeof e.display);
        // Every text ends inside its field, whatever the bytes said.
        e.list[127] = e.title[127] = e.display[127] = '\0';
    }
    entries_ = std::move(entries);
    return true;
}

ReceiveListTexts ReceiveListFocusTexts(const CReceiveDocList& list, ReceiveListFocus focus, int row,
                                       bool firstEntry) {
    ReceiveListTexts t;
    if (firstEntry) t.spoken = kListLabel;
    switch (focus) {
        case ReceiveListFocus::kOk:
            t.spoken += "ｵｰｹｰ";
            t.display = "ｵｰｹｰ";
            return t;
        case ReceiveListFocus::kCancel:
            t.spoken += "ｷｬﾝｾﾙ";
            t.display = "ｷｬﾝｾﾙ";
            return t;
        case ReceiveListFocus::kList:
            break;
    }
    if (row < 0) {
        t.spoken += "ｾﾝﾀｸ ﾅｼ";
        t.display = "ｾﾝﾀｸ ﾅｼ";
    } else if (static_cast<std::size_t>(row) >= list.Count()) {
        t.spoken += "ﾌﾒｲ";
        t.display = "ﾌﾒｲ";
    } else {
        t.cells = list.At(static_cast<std::size_t>(row)).title;
        t.display = list.At(static_cast<std::size_t>(row)).display;
    }
    return t;
}

int ReceiveListSpace(int row, std::size_t count, bool* beep) {
    *beep = row < 0 || static_cast<std::size_t>(row) + 1 >= count;
    return *beep ? row : row + 1;
}

std::optional<TransferBox> ReceiveListCheckOk(int row, bool screenReader, bool sharedPort) {
    if (row >= 0) return std::nullopt;
    TransferBox box;
    box.text = "受信する文書を選択してください。";
    box.caption = "エラー";
    if (!screenReader) box.spoken = "ｼﾞｭｼﾝ ｽﾙ ﾌﾞﾝｼｮｦ ｾﾝﾀｸ ｼﾃ ｸﾀﾞｻｲ";
    if (!sharedPort) box.display = "ｴﾗｰ  ｼﾞｭｼﾝ ｽﾙ ﾌﾞﾝｼｮｦ ｾﾝﾀｸ ｼﾃ ｸﾀﾞｻｲ";
    return box;
}

bool ReceiveListRouting(const CReceiveDocList& list, int row, int offset, std::string* display,
                        int* cursor) {
    if (row < 0 || static_cast<std::size_t>(row) >= list.Count() || offset < 0) return false;
    const std::string text =
        std::string(kListLabel) + list.At(static_cast<std::size_t>(row)).display;
    if (static_cast<std::size_t>(offset) >= text.size()) return false;
    *display = text;
    *cursor = offset;
    return true;
}
