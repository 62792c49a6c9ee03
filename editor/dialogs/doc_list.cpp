/*
 * Works out what a list of document files shows and how it is ordered: which names belong, how
 * many pages and what remark a file's header gives, how two rows compare, and the texts for size,
 * date and the selected file. The format number found from a name's extension ties the parts
 * together, since both the type filter and the header reader branch on it. Text for display is
 * Shift-JIS, while the file system is reached by UTF-8 paths, so names are converted in both
 * directions. The functions keep no state between calls; they share only constant tables. Separate
 * helpers tell whether a folder lies on an optical disc and turn an errno value into a warning.
 */
#include "editor/dialogs/doc_list.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <strings.h>
#include <vector>

#include "editor/app/tav_app.h"
#include "platform/core/sjis.h"

namespace {

// The position in this table is the format number: FormatOfName returns it and ReadDocHeaderAt
// switches on it, so moving a row changes which header layout is read. The last row repeats the
// extension KQ, but the search in FormatOfName meets row 0 first and never returns 13.
const DocumentType kTypes[14] = {
    {"ドルフェⅢ形式(*.kq)", "KQ", "ﾄﾞﾙﾌｪ ｽﾘｰ", "ﾄﾞﾙﾌｪ ｽﾘｰ"},
    {"ドルフェⅡ形式(*.kq2)", "KQ2", "ﾄﾞﾙﾌｪ ﾂｰ", "ﾄﾞﾙﾌｪ ﾂｰ"},
    {"ドルフェ形式(*.kq1)", "KQ1", "ﾄﾞﾙﾌｪ", "ﾄﾞﾙﾌｪ"},
    {"ＢＡＳＥ形式(*.bse)", "BSE", "ﾍﾞｲｽ", "ﾍﾞｲｽ"},
    {"ＩＢＭ－ＢＥＳ形式(*.bes)", "BES", "ﾍﾞｽ", "bes"},
    {"ＢＥ形式(*.bet)", "BET", "ﾋﾞｰｲｰ", "ﾋﾞｰｲｰ"},
    {"コータクン形式(*.nab)", "NAB", "ｺｰﾀｸﾝ", "ｺｰﾀｸﾝ"},
    {"書式付きNABCC形式(*.nb)", "NB", "ｼｮｼｷﾂｷ ｴﾇｴｰﾋﾞｰｼｰｼｰ", "ｼｮｼｷﾂｷ nabcc"},
    {"NABCC形式(*.txn)", "TXN", "ｴﾇｴｰﾋﾞｰｼｰｼｰ", "nabcc"},
    {"かなテキスト形式(*.kan)", "KAN", "ｶﾅﾃｷｽﾄ", "ｶﾅﾃｷｽﾄ"},
    {"ブレイルライト形式(*.blt)", "BLT", "ﾌﾞﾚｲﾙﾗｲﾄ", "ﾌﾞﾚｲﾙﾗｲﾄ"},
    {"書式付きブレイルライト形式(*.blf)", "BLF", "ｼｮｼｷ ﾌﾞﾚｲﾙﾗｲﾄ", "ｼｮｼｷ ﾌﾞﾚｲﾙﾗｲﾄ"},
    {"ＢＭ形式(*.bm)", "BMT", "ﾋﾞｰｴﾑ", "bm"},
    {"対象となる全ての形式(*.*)", "KQ", "ﾀｲｼｮｰﾄﾅﾙ ｽﾍﾞﾃﾉ ｹｲｼｷ", "ﾀｲｼｮｰﾄﾅﾙ ｽﾍﾞﾃﾉ ｹｲｼｷ"},
};

// The text after the last "." of the name part; empty without one.
std::string ExtensionOf(const std::string& name) {
    // A byte search is enough: the second byte of a Shift-JIS character is 0x40 or above, so it
    // cannot be mistaken for "." (0x2E). "a.b.kq" gives "kq"; "a." gives an empty text, the same
    // as no dot.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::string();
    return name.substr(dot + 1);
}

// Low byte first: the bytes 0x2C 0x01 give 44 + 256 = 300.
int U16(const unsigned char* b, int offset) { return b[offset] | (b[offset + 1] << 8); }

// A signed decimal number in n characters: blanks skipped, up to the first
// non-digit, 0 without a digit.
int DecimalIn(const unsigned char* b, int offset, int n) {
    // The field has a fixed width and no terminator, so each loop tests i against n before it
    // reads. With n = 4, "  12" gives 12 and "12 7" gives 12, as the inner blank ends the number.
    int i = 0;
    while (i < n && b[offset + i] == ' ') ++i;
    bool negative = false;
    if (i < n && (b[offset + i] == '-' || b[offset + i] == '+')) negative = b[offset + i++] == '-';
    int value = 0;
    while (i < n && b[offset + i] >= '0' && b[offset + i] <= '9') value = value * 10 + (b[offset + i++] - '0');
    return negative ? -value : value;
}

// Reads `want` bytes from the start of the file; the count read.
std::size_t ReadStart(const std::string& path, unsigned char* buffer, std::size_t want) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    // A file shorter than `want` is no error here: gcount tells how much arrived, and callers
    // compare it with the last byte they need.
    in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(want));
    return static_cast<std::size_t>(in.gcount());
}

// Joins a Shift-JIS folder and name with exactly one "/" between them and converts the result to
// UTF-8. If the conversion fails, the joined bytes are returned unconverted.
std::string FsPath(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    const auto utf8 = plat::Cp932ToUtf8(path);
    return utf8 ? *utf8 : path;
}

const char kUnits[] = "KMGT";

// The size in the largest 1024-based unit that leaves a non-zero number.
void SizeUnit(std::uint64_t size, long* value, int* unit) {
    // The division drops the remainder: 2047 KB becomes 1 with unit 1 (M). Sizes under 1024 bytes
    // would give 0, so callers print those as bytes before coming here. The unit stops at 3 (T),
    // the last entry of the unit tables.
    std::uint64_t v = size / 1024;
    int u = 0;
    while (u < 3 && v / 1024 != 0) {
        v /= 1024;
        ++u;
    }
    *value = static_cast<long>(v);
    *unit = u;
}

}  // namespace

// An index outside 0 to 13, such as the -1 FormatOfName gives for an unknown extension, falls back
// to row 0. The reference points into the constant table and stays valid.
const DocumentType& DocumentTypeOf(int index) { return kTypes[index >= 0 && index <= 13 ? index : 0]; }

namespace {

// Letters of single-byte characters compared in one case; the bytes of a
// double-byte character as they are.
int CompareNoCase(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size()) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const bool lead = plat::IsSjisLeadByte(x);
        const int fx = lead ? x : std::tolower(x), fy = plat::IsSjisLeadByte(y) ? y : std::tolower(y);
        if (fx != fy) return fx < fy ? -1 : 1;
        // The second byte of a double-byte character can have the value of a Latin letter, so it
        // is compared without case folding; folding would make two different characters equal.
        if (lead && i + 1 < a.size() && i + 1 < b.size() && a[i + 1] != b[i + 1])
            return static_cast<unsigned char>(a[i + 1]) < static_cast<unsigned char>(b[i + 1]) ? -1 : 1;
        i += lead ? 2 : 1;
    }
    // One text is the start of the other, or they are equal: the shorter one sorts first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareDocItems(const DocListItem& a, const DocListItem& b, int column, int mode, bool descending) {
    int key = column;
    // In mode 5 columns 1 and 2 stand for size and date instead of pages and remark, so they are
    // mapped to keys 3 and 4.
    if (mode == 5) key = column == 1 ? 3 : column == 2 ? 4 : column;
    int order = 0;
    switch (key) {
    case 0: order = CompareNoCase(a.name, b.name); break;
    case 1: order = a.pages < b.pages ? -1 : a.pages > b.pages ? 1 : 0; break;
    case 2: order = CompareNoCase(a.remark, b.remark); break;
    case 3: order = a.size < b.size ? -1 : a.size > b.size ? 1 : 0; break;
    // The operands are swapped compared with the other keys: without `descending`, the newest file
    // comes first.
    case 4: order = b.written < a.written ? -1 : b.written > a.written ? 1 : 0; break;
    default: break;
    }
    return descending ? -order : order;
}

std::string CutText(const std::string& text, std::size_t limit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t width = CTavApp::IsLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
        // Stops before a character that would cross the limit or the end of the text: a two-byte
        // character starting at byte 1 with limit 2 leaves only the first byte. A lone lead byte
        // at the end is dropped too, even when the limit equals the text's length.
        if (i + width > limit || i + width > text.size()) break;
        i += width;
    }
    return text.substr(0, i);
}

// Returns the first matching row of kTypes, or -1 for a missing or unknown extension. Case is
// ignored: "a.kq" gives 0, "a.KQ2" gives 1 and "a.kanji" gives 9.
int FormatOfName(const std::string& name) {
    const std::string ext = ExtensionOf(name);
    if (ext.empty()) return -1;
    for (int k = 0; k < kDocumentTypeCount; ++k) {
        // Compared over three characters with the terminating zero: KQ and NB
        // only exactly, a longer extension by its first three letters.
        const char* known = kTypes[k].extension;
        if (strncasecmp(ext.c_str(), known, 3) == 0 && (std::strlen(known) == 3 || ext.size() == std::strlen(known)))
            return k;
    }
    return -1;
}

std::string ShownName(const std::string& fsName) {
    static const std::string kReplacement = "〓";
    // Most names hold nothing Shift-JIS cannot: they go whole.
    if (const auto whole = plat::Utf8ToCp932(fsName)) {
        const auto back = plat::Cp932ToUtf8(*whole);
        // A conversion can succeed and still yield a substitute character. Only a name that
        // survives the way there and back unchanged is taken whole.
        if (back && *back == fsName) return *whole;
    }
    std::string out;
    std::size_t i = 0;
    while (i < fsName.size()) {
        const unsigned char c = static_cast<unsigned char>(fsName[i]);
        // The high bits of the first byte give the length of the UTF-8 character: 0xE3 >> 4 is 14,
        // so three bytes. 0 marks a byte that cannot start one.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = n != 0 && i + n <= fsName.size();
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = (static_cast<unsigned char>(fsName[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out += kReplacement;
            // Only one byte is skipped, so decoding picks up again at the next valid character;
            // each bad byte gives its own mark.
            ++i;
            continue;
        }
        const std::string ch = fsName.substr(i, n);
        const auto sjis = plat::Utf8ToCp932(ch);
        const auto back = sjis ? plat::Cp932ToUtf8(*sjis) : std::nullopt;
        out += sjis && back && *back == ch ? *sjis : kReplacement;
        i += n;
    }
    // Different real names can end up as the same shown text once characters are replaced, so the
    // result cannot stand in for the real name when opening a file.
    return out;
}

void ReadDocHeader(const std::string& folder, const std::string& name, DocListItem* item) {
    ReadDocHeaderAt(FsPath(folder, name), name, item);
}

// Opens `path` as given and uses `name` only to choose the layout. Both fields are reset first, so
// an unreadable, short or mismatched file is left with 0 pages and no remark, without an error.
// Formats that have no case are not opened at all.
void ReadDocHeaderAt(const std::string& path, const std::string& name, DocListItem* item) {
    item->pages = 0;
    item->remark.clear();
    const int format = FormatOfName(name);
    unsigned char b[512] = {};
    switch (format) {
    case 0:
        // Byte 9 must be 19 here and 0 for format 1; a file whose content does not fit its
        // extension keeps the reset values.
        if (ReadStart(path, b, 74) < 74 || b[9] != 19) return;
        item->pages = U16(b, 0);
        {
            // The remark field holds at most 28 bytes, zero-terminated when
            // shorter; a double-byte character cut at its end is dropped.
            const char* field = reinterpret_cast<const char*>(b + 10);
            const std::string raw(field, strnlen(field, kRemarkField));
            item->remark = CutText(raw, raw.size());
        }
        break;
    case 1:
        if (ReadStart(path, b, 74) < 74 || b[9] != 0) return;
        // The stored number is one less than the page count: a stored 4 is shown as 5.
        item->pages = U16(b, 0) + 1;
        break;
    case 2:
        if (ReadStart(path, b, 74) < 74) return;
        item->pages = U16(b, 0) + 1;
        break;
    case 3:
    case 6:
        // The whole 512-byte block is requested, but 508 bytes are enough, because the page number
        // occupies bytes 504 to 507. The limits 34 and 94 below likewise end right after the
        // digits or word they protect.
        if (ReadStart(path, b, 512) < 508) return;
        item->pages = DecimalIn(b, 504, 4);
        break;
    case 4:
    case 5:
        if (ReadStart(path, b, 256) < 34) return;
        item->pages = DecimalIn(b, 31, 3);
        break;
    case 12:
        if (ReadStart(path, b, 128) < 94) return;
        item->pages = U16(b, 92);
        break;
    default: break;
    }
}

bool IsTypeMatch(const std::string& name, std::uint64_t size, bool isFolder, int mode, int type,
                 const std::string& prefix) {
    if (isFolder) return false;
    // An empty prefix lets every name through; otherwise the name must begin with it, ignoring the
    // case of Latin letters.
    if (!prefix.empty() && (name.size() < prefix.size() || strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0))
        return false;
    const std::string ext = ExtensionOf(name);
    // Mode 5 ignores `type`: a word file is known by its extension together with its exact size.
    if (mode == 5) return strcasecmp(ext.c_str(), "DIC") == 0 && size == kWordFileSize;
    const int format = FormatOfName(name);
    if (format >= 0) return type == format || type == DOCUMENT_TYPE_ALL;
    // Plain text files are offered only in modes 0 to 2, which read documents, and only under the
    // all-types entry; the saving modes reject them.
    if (mode <= 2 && type == DOCUMENT_TYPE_ALL) {
        for (const char* text : {"txt", "csv", "brl"}) {
            if (strcasecmp(ext.c_str(), text) == 0) return true;
        }
    }
    return false;
}

namespace {

// The name and the pattern as characters: a two-byte Shift-JIS character is
// one, so that "?" takes it whole and its second byte is never taken for a
// letter or a wildcard.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // A lead byte at the very end has no partner and counts as a character of its own.
        const std::size_t n = plat::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

bool SameCharacter(const std::string& a, const std::string& b) {
    // Two-byte characters must be identical; only single-byte ones are compared without case.
    if (a.size() != 1 || b.size() != 1) return a == b;
    return std::tolower(static_cast<unsigned char>(a[0])) == std::tolower(static_cast<unsigned char>(b[0]));
}

bool MatchesOne(const std::vector<std::string>& name, const std::vector<std::string>& pattern) {
    // Greedy matching with one step back to the last "*".
    std::size_t n = 0, p = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == "*") {
            // The "*" first stands for nothing; `resume` remembers where its text starts so that
            // it can be lengthened later.
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == "?" || SameCharacter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            // Lets the last "*" take one more character and retries the rest. For "a*b" and
            // "abcb", the first "b" uses up the pattern too early, so the star grows to "bc" and
            // the final "b" matches. Earlier stars need no retry, as their shortest match leaves
            // the most text for what follows.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == "*") ++p;
    return p == pattern.size();
}

}  // namespace

// The filter is a list of patterns separated by ";", and one match is enough. Empty parts are
// skipped, so an empty filter matches nothing.
bool MatchesFilter(const std::string& name, const std::string& filter) {
    const std::vector<std::string> chars = Characters(name);
    std::size_t from = 0;
    for (;;) {
        const std::size_t semicolon = filter.find(';', from);
        const std::string one = filter.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
        if (!one.empty()) {
            if (MatchesOne(chars, Characters(one))) return true;
            // "abc*.*" also takes "abcd": ".*" at the end may stand for no
            // extension at all.
            if (one.size() > 2 && one.compare(one.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos &&
                MatchesOne(chars, Characters(one.substr(0, one.size() - 2))))
                return true;
        }
        if (semicolon == std::string::npos) return false;
        from = semicolon + 1;
    }
}

std::string SizeColumnText(std::uint64_t size) {
    char buf[48];
    // Below 1024 the exact byte count is shown; above it whole units only, so 1536 bytes read "1
    // KB".
    if (size < 1024) {
        std::snprintf(buf, sizeof buf, "%dﾊﾞｲﾄ", static_cast<int>(size));
    } else {
        long value = 0;
        int unit = 0;
        SizeUnit(size, &value, &unit);
        std::snprintf(buf, sizeof buf, "%ld %cB", value, kUnits[unit]);
    }
    return buf;
}

std::string DateColumnText(std::time_t written) {
    std::tm t{};
    // Converts to local time in a buffer of its own. tm_year counts from 1900 and tm_mon from 0,
    // hence the additions below.
    localtime_r(&written, &t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d/%02d/%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min);
    return buf;
}

// Puts a kana word before each value, where FileDisplayText gives the bare values. A page count of
// 0 and an empty remark are left out, and mode 5 omits both altogether.
std::string FileDetailsText(const std::string& folder, const DocListItem& item, int mode) {
    std::string text = "ﾌｧｲﾙﾒｲ " + folder;
    if (text.empty() || text.back() != '/') text += '/';
    text += item.name;
    char buf[96];
    if (mode != 5) {
        if (item.pages) {
            std::snprintf(buf, sizeof buf, " ｿｳﾍﾟｰｼﾞ  %d", item.pages);
            text += buf;
        }
        if (!item.remark.empty()) text += " ﾋﾞｺｳ  " + item.remark;
    }
    text += " ｻｲｽﾞ ";
    if (item.size < 1024) {
        std::snprintf(buf, sizeof buf, " %dﾊﾞｲﾄ", static_cast<int>(item.size));
    } else {
        static const char* const kWords[4] = {"ｷﾛ", "ﾒｶﾞ", "ｷﾞｶﾞ", "ﾃﾗ"};
        long value = 0;
        int unit = 0;
        SizeUnit(item.size, &value, &unit);
        std::snprintf(buf, sizeof buf, " %ld %sﾊﾞｲﾄ", value, kWords[unit]);
    }
    text += buf;
    std::tm t{};
    localtime_r(&item.written, &t);
    std::snprintf(buf, sizeof buf, " ﾋﾂﾞｹ  %dﾈﾝ %dｶﾞﾂ %dﾆﾁ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text + buf;
}

std::string FileDisplayText(const std::string& label, const std::string& folder, const DocListItem* item, int mode) {
    // A null item means nothing is selected; this return must come before the uses of `item`
    // below.
    if (!item) return label + "ｾﾝﾀｸ ﾅｼ";
    std::string text = label + folder;
    if (text.empty() || text.back() != '/') text += '/';
    text += item->name;
    char buf[64];
    if (mode != 5) {
        if (item->pages) {
            std::snprintf(buf, sizeof buf, "  %d", item->pages);
            text += buf;
        }
        if (!item->remark.empty()) text += "  " + item->remark;
    }
    if (item->size < 1024) {
        std::snprintf(buf, sizeof buf, "  %dﾊﾞｲﾄ", static_cast<int>(item->size));
    } else {
        long value = 0;
        int unit = 0;
        SizeUnit(item->size, &value, &unit);
        std::snprintf(buf, sizeof buf, "  %ld%cb", value, "kmgt"[unit]);
    }
    text += buf;
    std::tm t{};
    localtime_r(&item->written, &t);
    std::snprintf(buf, sizeof buf, "  %d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text + buf;
}

namespace {

// A mount table field with its octal escapes (\040 for a blank) undone.
std::string Unescaped(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Blanks separate the fields of the table, so one inside a path is written as an escape:
        // \040 gives 0 * 64 + 4 * 8 + 0 = 32. A backslash without three digits after it is kept as
        // it is.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 3]))) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool HoldsPath(const std::string& mountPoint, const std::string& path) {
    // The root needs its own case, because the test below expects a "/" right after the mount
    // point. That test keeps "/media/cd" from claiming "/media/cdrom".
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

// The longest mount point holding the folder decides: with "/" on ext4 and "/media/cd" on iso9660,
// "/media/cd/a" is optical and "/home" is not. When no entry holds the folder, the answer is
// false.
bool OnOpticalMedium(const std::string& mounts, const std::string& folder) {
    std::size_t best = 0;
    bool optical = false;
    std::size_t from = 0;
    while (from < mounts.size()) {
        std::size_t end = mounts.find('\n', from);
        if (end == std::string::npos) end = mounts.size();
        const std::string line = mounts.substr(from, end - from);
        // Moved on before the line is examined, so that the `continue` statements below cannot
        // loop on the same line.
        from = end + 1;
        // device, mount point, type, ...
        const std::size_t a = line.find(' ');
        const std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        const std::size_t c = b == std::string::npos ? b : line.find(' ', b + 1);
        if (b == std::string::npos) continue;
        const std::string point = Unescaped(line.substr(a + 1, b - a - 1));
        const std::string type = line.substr(b + 1, (c == std::string::npos ? line.size() : c) - b - 1);
        // Only a shorter mount point is passed over. Of two equal ones the later line wins, as a
        // later mount covers an earlier one at the same place.
        if (!HoldsPath(point, folder) || point.size() < best) continue;
        best = point.size();
        optical = type == "iso9660" || type == "udf";
    }
    return optical;
}

// Takes an errno value and returns the text for the message box and its kana counterpart, or
// nothing when no warning is due. The drive letter is shown in upper case and appears only in the
// medium and drive messages; the path message names the folder.
std::optional<ListingWarning> ListingWarningOf(int error, const std::string& shownFolder, char drive) {
    const int letter = std::toupper(static_cast<unsigned char>(drive));
    char box[700], braille[700];
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        std::snprintf(box, sizeof box, "%s は、無効なパス名です。", shownFolder.c_str());
        std::snprintf(braille, sizeof braille, "ｹｲｺｸ  %s ﾜ ﾑｺｰﾅ ﾊﾟｽﾒｲﾃﾞｽ", shownFolder.c_str());
        break;
    case EIO:
    case EUCLEAN:
    case EBADMSG:
        std::snprintf(box, sizeof box, "ドライブ %c は、フォーマットされていないか、無効なメディアです。", letter);
        std::snprintf(braille, sizeof braille, "ｹｲｺｸ  ﾄﾞﾗｲﾌﾞ %c ﾜ ﾌｫｰﾏｯﾄｻﾚﾃ ｲﾅｲｶ ﾑｺｰﾅ ﾒﾃﾞｨｱﾞﾃﾞｽ", letter);
        break;
    case ENXIO:
    case ENODEV:
        std::snprintf(box, sizeof box, "ドライブ %c は、無効なドライブです。", letter);
        std::snprintf(braille, sizeof braille, "ｹｲｺｸ  ﾄﾞﾗｲﾌﾞ %c ﾜ ﾑｺｰﾅ ﾄﾞﾗｲﾌﾞﾃﾞｽ", letter);
        break;
    case ENOMEDIUM:
        return std::nullopt;  // not ready: nothing to say
    default: {
        // The system's own text for the error.
        const auto text = plat::Utf8ToCp932(std::strerror(error));
        // If the system's text cannot be converted to Shift-JIS, it is used as it came. Box and
        // braille then share the same text.
        const std::string said = text ? *text : std::string(std::strerror(error));
        return ListingWarning{said, said};
    }
    }
    return ListingWarning{box, braille};
}
