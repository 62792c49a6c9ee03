#include "converter/lom_formats.h"

#include <cctype>

#include "editor/doc/doc_format.h"
#include "platform/core/sjis.h"

namespace lom {

namespace {

struct IndexRow {
    std::string_view filter;
    std::string_view extension;
    int family;
};

constexpr IndexRow kIndexes[kFormatIndexCount] = {
    {"漢字かなテキスト", "txt", kFamilyKanjiText},
    {"ドルフェ for Windows/Ⅲ", "kq", kFamilyBrailleDoc},
    {"ドルフェⅡ", "kq2", kFamilyBrailleDoc},
    {"BES", "bes", kFamilyBrailleDoc},
    {"BET", "bet", kFamilyBrailleDoc},
    {"BASE", "bse", kFamilyBrailleDoc},
    {"BM", "bmt", kFamilyBrailleDoc},
    {"かなテキスト", "kan", kFamilyKanaText},
    {"NABCC", "brl", kFamilyBrailleText},
    {"書式付きNABCC", "brf", kFamilyBrailleDoc},
    {"ﾌﾞﾚｲﾙﾗｲﾄ", "blt", kFamilyBrailleText},
    {"書式付きﾌﾞﾚｲﾙﾗｲﾄ", "blf", kFamilyBrailleText},
    {"ドルフェ", "kq1", kFamilyBrailleDoc},
    {"コータクン", "nab", kFamilyBrailleDoc},
};

struct ExtensionRow {
    char name[4];  // three characters, a shorter one ended by its 0
    int id;
};

constexpr ExtensionRow kExtensions[] = {
    {"KQ", kFormatKq},   {"KQ2", kFormatKq2}, {"KQ1", kFormatKq1}, {"BSE", kFormatBse},
    {"BES", kFormatBes}, {"BET", kFormatBet}, {"NAB", kFormatNab}, {"NB", kFormatNb},
    {"TXN", kFormatTxn}, {"KAN", kFormatKan}, {"BLT", kFormatBlt}, {"BLF", kFormatBlf},
    {"BMT", kFormatBmt}, {"BRL", kFormatBrl}, {"BRF", kFormatBrf},
};

bool Valid(int index) { return index >= 0 && index < kFormatIndexCount; }

}  // namespace

int FormatFamily(int index) { return Valid(index) ? kIndexes[index].family : kFamilyNone; }

std::string_view FormatFilterText(int index) {
    return Valid(index) ? kIndexes[index].filter : std::string_view();
}

std::string_view DefaultExtension(int index) {
    return Valid(index) ? kIndexes[index].extension : std::string_view();
}

int LomFormatID(std::string_view path) {
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos) return -1;
    // The first three characters, the end of the text counting as a 0.
    char first[3] = {};
    for (std::size_t i = 0; i < 3 && dot + 1 + i < path.size(); ++i) {
        char c = path[dot + 1 + i];
        if (c == '\0') break;
        first[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const ExtensionRow& row : kExtensions) {
        bool same = true;
        for (int i = 0; i < 3 && same; ++i) {
            same = row.name[i] == first[i];
            if (row.name[i] == '\0') break;  // both ended here
        }
        if (same) return row.id;
    }
    return -1;
}

int GetEngineFormatID(int index) {
    if (index < 1 || index >= kFormatIndexCount) return -1;
    return LomFormatID(std::string("Lom.") + std::string(DefaultExtension(index)));
}

bool HasPageImageHeader(std::string_view head) {
    constexpr std::size_t kDigitsAt = 504, kHeaderEnd = 512;
    if (head.size() < kReaderHeadBytes) return false;
    if (head.substr(0, kDigitsAt).find_first_of("\r\n\f") != std::string_view::npos) return false;
    for (std::size_t i = kDigitsAt; i < kHeaderEnd; ++i)
        if (head[i] < '0' || head[i] > '9') return false;
    return head.substr(kHeaderEnd, 2) == "\r\n";
}

int ReaderFormatID(int engineId, std::string_view head) {
    if (engineId == kFormatBrl) return kFormatTxn;
    // The converter writes formatted NABCC with the header of BSE page
    // images; other programs write it bare, pages ended by form feeds.
    if (engineId == kFormatBrf) return HasPageImageHeader(head) ? kFormatBse : kFormatNb;
    return engineId;
}

int ReverseFindString(std::string_view text, std::string_view part) {
    if (text.empty() || part.empty()) return -1;
    int last = -1;
    // Hits do not overlap: the search goes on after the whole of the last one.
    for (std::size_t i = 0; i + part.size() <= text.size();) {
        if (text.compare(i, part.size(), part) == 0) {
            last = static_cast<int>(i);
            i += part.size();
            continue;
        }
        i += plat::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2
                                                                                              : 1;
    }
    return last;
}

}  // namespace lom
