#include "editor/dialogs/ime_voicing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editor/app/ime.h"
#include "editor/app/tav_app.h"
#include "editor/dialogs/dialog_services.h"
#include "editor/doc/editor_modes.h"
#include "editor/speech/pin_messages.h"
#include "editor/speech/speech_engine.h"
#include "platform/core/sjis.h"
#include "platform/win/win.h"

namespace {

constexpr std::size_t kTextLimit = 1023;

bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }

bool Lead(char c) { return plat::IsSjisLeadByte(static_cast<unsigned char>(c)); }

// Where a text longer than the limit is cut: at the last whole character
// that fits, never between a lead byte and its trail.
std::size_t CutPoint(const std::string& text) {
    if (text.size() <= kTextLimit) return text.size();
    std::size_t i = 0;
    while (i < kTextLimit) {
        const std::size_t n = Lead(text[i]) && i + 1 < text.size() ? 2 : 1;
        if (i + n > kTextLimit) break;
        i += n;
    }
    return i;
}

std::string Cut(std::string text) {
    text.resize(CutPoint(text));
    return text;
}

// Length of the character at `at` (2 for a double-byte one with its trail).
std::size_t CharLen(const std::string& text, std::size_t at) {
    if (at >= text.size()) return 0;
    return Lead(text[at]) && at + 1 < text.size() ? 2 : 1;
}

// Start of the character before `at`, or npos at the start.
std::size_t PrevChar(const std::string& text, std::size_t at) {
    std::size_t i = 0, prev = std::string::npos;
    while (i < at && i < text.size()) {
        prev = i;
        i += CharLen(text, i);
    }
    return prev;
}

std::string CharAt(const std::string& text, std::size_t at) { return text.substr(at, CharLen(text, at)); }

bool OneOf(const std::string& ch, const char* list) {
    const std::string_view all(list);
    for (std::size_t i = 0; i < all.size();) {
        const std::size_t n = plat::IsSjisLeadByte(static_cast<unsigned char>(all[i])) ? 2 : 1;
        if (all.substr(i, n) == ch) return true;
        i += n;
    }
    return false;
}

constexpr const char* kHalfSmall = "ｧｨｩｪｫｬｭｮｯ";
constexpr const char* kFullSmall = "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";

// The small kana read as itself after "ｺﾓｼﾞ  ".
std::string SmallKanaName(const std::string& ch) {
    if (ch == "ｯ") return "ﾂ";
    if (ch == "っ") return "つ";
    if (ch == "ッ") return "ツ";
    return ch;
}

bool IsSmallKana(const std::string& ch) { return OneOf(ch, kHalfSmall) || OneOf(ch, kFullSmall); }

// Voicing mark of the half-width kana at `at`: 1 "ﾞ", 2 "ﾟ", 0 none.
int MarkAfter(const std::string& text, std::size_t at) {
    const std::size_t next = at + CharLen(text, at);
    const std::string ch = CharAt(text, next);
    if (ch == "ﾞ" && OneOf(CharAt(text, at), "ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ")) return 1;
    if (ch == "ﾟ" && OneOf(CharAt(text, at), "ﾊﾋﾌﾍﾎ")) return 2;
    return 0;
}

std::string Symbol(const std::string& ch) {
    if (ch.size() != 2) return ch;
    const char* reading = theApp.m_CharReading.Lookup(CCharReadingTable::kReading, ch.c_str());
    return reading && *reading ? std::string(reading) : ch;
}

void Mixed(const std::string& text) {
    if (!text.empty()) DialogServices().SpeakMixed(text, 1);
}

const char* const kMethodNames[8] = {"ﾊﾟｰｷﾝｽ ﾘｮｰﾃ",     "ﾊﾟｰｷﾝｽ ﾐｷﾞﾃ",     "ﾊﾟｰｷﾝｽ ﾋﾀﾞﾘﾃ",
                                     "ﾗｲﾄﾌﾞﾚｲﾗｰ ﾘｮｰﾃ", "ﾗｲﾄﾌﾞﾚｲﾗｰ ﾐｷﾞﾃ", "ﾗｲﾄﾌﾞﾚｲﾗｰ ﾋﾀﾞﾘﾃ",
                                     "ﾌﾙｷｰ ﾁｮｸｾﾂ",      "ﾌﾙｷｰ ﾛｰﾏｼﾞ"};
const char* const kCodeKindNames[3] = {"ｼﾌﾄ ｼﾞｽ  ", "ｼﾞｽ  ", "ｸﾃﾝ  "};

WORD JisToSjis(int jis) {
    const int row = (jis >> 8) & 0xFF, cell = jis & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return 0;
    return KutenToSjis((row - 0x20) * 100 + (cell - 0x20));
}

}  // namespace

// ---- character classes and syllables ------------------------------------------

int ClassifyImeChar(const char* text, bool doubleByte) {
    if (!text || !*text) return -1;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (plat::IsSjisLeadByte(lead) && text[1]) {
        if (!doubleByte) return 5;
        const auto trail = static_cast<unsigned char>(text[1]);
        if (lead == 0x81 && trail == 0x40) return 12;
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) return 11;
        if (lead == 0x81 && trail >= 0x40 && trail <= 0xFC) return 6;
        if (lead == 0x86 && trail >= 0xA2 && trail <= 0xED) return 6;
        if (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) return 7;
        if (lead == 0x83 && trail >= 0x40 && trail <= 0x96) return 8;
        if (lead == 0x82 && trail >= 0x60 && trail <= 0x79) return 9;
        if (lead == 0x82 && trail >= 0x81 && trail <= 0x9A) return 10;
        if (lead == 0x83 && trail >= 0x9F && trail <= 0xD6) return 6;
        if (lead == 0x84 && trail >= 0x40 && trail <= 0x91) return 6;
        return 5;
    }
    if (lead == ' ') return 1;
    if (lead >= 'A' && lead <= 'Z') return 2;
    if (lead >= 'a' && lead <= 'z') return 3;
    if (lead >= '0' && lead <= '9') return 14;
    if (lead >= 0xA1 && lead <= 0xDF) return 4;
    return 0;
}

int KanaSyllableTail(const char* text) {
    if (!text || !text[0] || !text[1]) return 0;
    const std::string s(text);
    const std::string first = s.substr(0, 2);
    std::string second = s.size() >= 4 ? s.substr(2, 2) : std::string();
    if (first == "う" && second == "゛") {
        const std::string third = s.size() >= 6 ? s.substr(4, 2) : std::string();
        return OneOf(third, "ぁぃぇぉゅ") && !third.empty() ? 4 : 2;
    }
    if (second.empty()) return 0;
    // Pairs written in hiragana; katakana are compared by their hiragana.
    static const char* const kPairs[] = {
        "いぇ", "うぃ", "うぇ", "うぉ", "きゃ", "きゅ", "きょ", "ぎゃ", "ぎゅ", "ぎょ", "くぁ", "くぃ", "くぇ",
        "くぉ", "ぐぁ", "しぇ", "しゃ", "しゅ", "しょ", "じぇ", "じゃ", "じゅ", "じょ", "ちぇ", "ちゃ", "ちゅ",
        "ちょ", "ぢゃ", "ぢゅ", "ぢょ", "つぁ", "つぃ", "つぇ", "つぉ", "てぃ", "てゅ", "でぃ", "でゅ", "とぅ",
        "どぅ", "にゃ", "にゅ", "にょ", "ひゃ", "ひゅ", "ひょ", "びゃ", "びゅ", "びょ", "ぴゃ", "ぴゅ", "ぴょ",
        "ふぁ", "ふぃ", "ふぇ", "ふぉ", "ふゅ", "みゃ", "みゅ", "みょ", "りゃ", "りゅ", "りょ"};
    auto toHiragana = [](std::string ch) {
        // Katakana ァ (83 40) to ミ (83 7E) and ム (83 80) to ヶ: hiragana is 82 9F + offset.
        if (ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0x83) {
            int t = static_cast<unsigned char>(ch[1]);
            if (t >= 0x40 && t <= 0x93) {
                if (t >= 0x80) --t;  // katakana skip 0x7F
                ch[0] = static_cast<char>(0x82);
                ch[1] = static_cast<char>(t - 0x40 + 0x9F);
            }
        }
        return ch;
    };
    const bool kata = static_cast<unsigned char>(first[0]) == 0x83;
    if (kata && first == "ヴ" && OneOf(second, "ァィェォュ")) return 2;
    const bool secondKata = static_cast<unsigned char>(second[0]) == 0x83;
    if (kata != secondKata) return 0;
    const std::string pair = toHiragana(first) + toHiragana(second);
    for (const char* p : kPairs)
        if (pair == p) return 2;
    return 0;
}

bool IsHalfKanaSyllable(BYTE first, BYTE second, int mark) {
    struct Pair {
        const char* first;
        const char* seconds;
    };
    static const Pair kPlain[] = {{"ｲ", "ｪ"},   {"ｳ", "ｨｪｫ"}, {"ｷ", "ｬｭｮ"}, {"ｸ", "ｧｨｪｫ"}, {"ｼ", "ｪｬｭｮ"},
                                  {"ﾁ", "ｪｬｭｮ"}, {"ﾂ", "ｧｨｪｫ"}, {"ﾃ", "ｨｭ"},  {"ﾄ", "ｩ"},    {"ﾆ", "ｬｭｮ"},
                                  {"ﾋ", "ｬｭｮ"},  {"ﾌ", "ｧｨｪｫｭ"}, {"ﾐ", "ｬｭｮ"}, {"ﾘ", "ｬｭｮ"}};
    static const Pair kVoiced[] = {{"ｳ", "ｧｨｪｫｭ"}, {"ｷ", "ｬｭｮ"}, {"ｸ", "ｧ"}, {"ｼ", "ｪｬｭｮ"},
                                   {"ﾁ", "ｬｭｮ"},   {"ﾃ", "ｨｭ"},  {"ﾄ", "ｩ"}, {"ﾋ", "ｬｭｮ"}};
    static const Pair kSemi[] = {{"ﾋ", "ｬｭｮ"}};
    const Pair* table = nullptr;
    std::size_t count = 0;
    switch (mark) {
    case 0: table = kPlain; count = std::size(kPlain); break;
    case 1: table = kVoiced; count = std::size(kVoiced); break;
    case 2: table = kSemi; count = std::size(kSemi); break;
    default: return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<BYTE>(table[i].first[0]) != first) continue;
        return std::strchr(table[i].seconds, static_cast<char>(second)) != nullptr && second != 0;
    }
    return false;
}

WORD KutenToSjis(int number) {
    const int ku = number / 100, ten = number % 100;
    if (number < 0 || ku < 1 || ku > 94 || ten < 1 || ten > 94) return 0;
    const int lead = ku <= 62 ? (ku + 1) / 2 + 0x80 : (ku + 1) / 2 + 0xC0;
    int trail;
    if (ku % 2 == 1) trail = ten + (ten <= 63 ? 0x3F : 0x40);
    else trail = ten + 0x9E;
    return static_cast<WORD>((lead << 8) | trail);
}

int HexCodeToInt(const std::string& text) {
    if (text.size() != 4) return 0;
    int value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 0;
        value = value * 16 + digit;
    }
    return value;
}

// ---- the editor's binding ------------------------------------------------------

namespace {

class CImeBindingReader : public CImeReader {
public:
    explicit CImeBindingReader(HWND field) : m_hField(field) { m_Ime.GetContext(field); }
    std::string ResultString() override { return Cut(Read(GCS_RESULTSTR)); }
    std::string CompositionString() override { return Cut(Read(GCS_COMPSTR)); }
    // As long as the composition it describes, cut where that is cut.
    std::string CompositionAttributes() override {
        std::string attributes = Read(GCS_COMPATTR);
        attributes.resize(CutPoint(Read(GCS_COMPSTR)), static_cast<char>(ATTR_INPUT));
        return attributes;
    }
    int CursorPosition() override {
        return static_cast<int>(std::max<long>(0, m_Ime.GetCompositionString(GCS_CURSORPOS, nullptr, 0)));
    }
    bool ConversionStatus(DWORD* conversion, DWORD* sentence) override {
        return m_Ime.GetConversionStatus(conversion, sentence) != 0;
    }
    bool OpenStatus() override { return m_Ime.GetOpenStatus() != 0; }
    std::string GuideLine() override {
        char buffer[kTextLimit + 1] = {};
        const DWORD n = m_Ime.GetGuideLine(3, buffer, kTextLimit);
        return Cut(std::string(buffer, std::min<DWORD>(n, kTextLimit)));
    }
    void Join() override {
        if (m_Ime.Context()) m_Ime.AssociateContext(m_hField, m_Ime.Context());
    }
    void Close() override {
        if (m_Ime.GetOpenStatus()) m_Ime.SetOpenStatusOff();
        m_Ime.ReleaseContext();
    }

private:
    // The whole text: its length first, then the bytes.
    std::string Read(DWORD index) {
        const long n = m_Ime.GetCompositionString(index, nullptr, 0);
        if (n <= 0) return std::string();
        std::string text(static_cast<std::size_t>(n), '\0');
        const long got = m_Ime.GetCompositionString(index, text.data(), static_cast<DWORD>(text.size()));
        text.resize(static_cast<std::size_t>(std::clamp<long>(got, 0, n)));
        return text;
    }

    HWND m_hField;
    CIME m_Ime;
};

}  // namespace

std::unique_ptr<CImeReader> MakeImeBindingReader(HWND field) { return std::make_unique<CImeBindingReader>(field); }

// ---- voicing ---------------------------------------------------------------------

CImeVoicing::CImeVoicing(CImeReader& reader, HWND dialog, std::function<void(int)> showMethod)
    : m_Reader(reader), m_hDialog(dialog), m_ShowMethod(std::move(showMethod)) {}

void CImeVoicing::LeaveEntry() {
    m_nClauseStart = m_nClauseEnd = kIdle;
    m_strLastComposition.clear();
    m_nCodeKind = -1;
}

void CImeVoicing::OnImeStartEnd(bool isEnd) {
    if (InEntry()) return;
    if (isEnd && !m_strLastComposition.empty() && Voice()) {
        DialogServices().Stop();
        DialogServices().Speak("ﾊﾟｽ", 1);
    }
    m_nClauseStart = m_nClauseEnd = kIdle;
    m_strLastComposition.clear();
    if (isEnd) ::PostMessage(m_hDialog, WM_PIN_CHAR, kImeRefreshPair, kImeRefreshPair);
}

// The text a typing step changed: what was inserted, replaced or removed,
// with `where` set to its place in the text it was taken from.
std::string CImeVoicing::ChangedText(const std::string& text, int, int* where) const {
    const std::string& last = m_strLastComposition;
    *where = 0;
    if (text.empty()) return last;
    if (last.empty()) return text;
    std::size_t p = 0;
    while (p < text.size() && p < last.size()) {
        const std::size_t n = CharLen(text, p);
        if (n != CharLen(last, p) || text.compare(p, n, last, p, n) != 0) break;
        p += n;
    }
    *where = static_cast<int>(p);
    if (text.size() == last.size()) {
        // From the first difference to where both agree again.
        std::size_t q = p;
        while (q < text.size()) {
            const std::size_t n = CharLen(text, q);
            if (n == CharLen(last, q) && text.compare(q, n, last, q, n) == 0) break;
            q += n;
        }
        return text.substr(p, q - p);
    }
    const bool longer = text.size() > last.size();
    const std::string& big = longer ? text : last;
    const std::string& small = longer ? last : text;
    const std::size_t d = big.size() - small.size();
    // A run put in or taken out whole; else everything after the common start.
    if (p + d <= big.size() && big.substr(0, p) + big.substr(p + d) == small) return big.substr(p, d);
    return big.substr(p);
}

void CImeVoicing::SpeakImeComposition(DWORD flags) {
    bool resultSpoken = false;
    if (flags & gcs::kResultStr) {
        if (!(flags & (gcs::kCompStr | gcs::kCursorPos))) {
            const std::string result = Cut(m_Reader.ResultString());
            if (Voice()) {
                DialogServices().Stop();
                Mixed(result);
            }
            resultSpoken = true;
        }
        m_strLastComposition.clear();
        m_nClauseStart = m_nClauseEnd = 0;
    }
    if (!(flags & (gcs::kCompStr | gcs::kCursorPos))) return;

    const std::string text = Cut(m_Reader.CompositionString());
    const std::string attrs = m_Reader.CompositionAttributes();
    const int cursor = std::clamp(m_Reader.CursorPosition() & 0xFFFF, 0, static_cast<int>(text.size()));
    const std::string display = text + '\x01';

    int start = cursor, end = cursor;
    bool clause = false;
    if (m_nClauseStart >= 0) {
        for (std::size_t i = 0; i < attrs.size() && i < text.size(); ++i) {
            const BYTE a = static_cast<BYTE>(attrs[i]);
            if (a == 0) break;
            if (a & 1) {
                std::size_t j = i;
                while (j < attrs.size() && j < text.size() && (static_cast<BYTE>(attrs[j]) & 1)) ++j;
                start = static_cast<int>(i);
                end = static_cast<int>(j);
                clause = true;
                break;
            }
        }
    }
    if (!resultSpoken && start == m_nClauseStart && end == m_nClauseEnd && text == m_strLastComposition) return;
    if (InEntry()) {
        ::PostMessage(m_hDialog, WM_IME_NOTIFY, imn::kGuideLine, 0);
        return;
    }

    std::string spoken;
    int where = start;
    if (clause) {
        spoken = text.substr(start, end - start);
    } else if (text == m_strLastComposition && cursor < static_cast<int>(text.size())) {
        // The cursor moved: the syllable it stands on.
        const std::size_t n = CharLen(text, cursor);
        if (n == 2) {
            spoken = text.substr(cursor, 2 + KanaSyllableTail(text.c_str() + cursor));
        } else {
            const BYTE c = static_cast<BYTE>(text[cursor]);
            const BYTE next = cursor + 1 < static_cast<int>(text.size()) ? static_cast<BYTE>(text[cursor + 1]) : 0;
            spoken = c >= 0xA1 && c <= 0xDF && IsHalfKanaSyllable(c, next, 0) ? text.substr(cursor, 2)
                                                                                : text.substr(cursor, 1);
        }
    } else {
        spoken = ChangedText(text, cursor, &where);
        const DWORD mode = m_dwConversion;
        if ((mode & ime_cmode::kRoman) && !(mode & (ime_cmode::kCharCode | ime_cmode::kSymbol)) && !spoken.empty()) {
            const bool inserted = text.size() > m_strLastComposition.size();
            const bool removed = text.size() < m_strLastComposition.size();
            const std::string first = CharAt(spoken, 0);
            const std::string second = CharAt(spoken, first.size());
            const std::string now = CharAt(text, where);
            if (inserted && (spoken == "っｔ" || spoken == "っＴ" || spoken == "ｯt" || spoken == "ｯT")) {
                spoken = first;
            } else if (removed) {
                // Romaji letters that became one kana: the kana is heard.
                if ((first == "ｌ" || first == "Ｌ") && OneOf(now, kFullSmall)) spoken = now;
                else if (first == "ｓ" && second == "ｈ" && (now == "し" || now == "シ")) spoken = now;
                else if (first == "ｃ" && second == "ｈ" && (now == "ち" || now == "チ")) spoken = now;
                else if (first == "ｔ" && second == "ｓ" && (now == "つ" || now == "ツ")) spoken = now;
                else if (first == "l" && OneOf(now, kHalfSmall)) spoken = now;
                else if (first == "s" && second == "h" && now == "ｼ") spoken = now;
                else if (first == "c" && second == "h" && now == "ﾁ") spoken = now;
                else if (first == "t" && second == "s" && now == "ﾂ") spoken = now;
            }
        }
    }

    const bool changed = resultSpoken || start != m_nClauseStart || end != m_nClauseEnd ||
                         text != m_strLastComposition;
    const BYTE voice = theApp.GetVoiceInfo();
    const bool guideMode = (voice & kLevelGuide) && !(voice & kLevelVoiceOn);
    if ((changed || flags != gcs::kCursorPos) && Voice() && (clause || !guideMode)) {
        DialogServices().Stop();
        if (clause) ReadClause(spoken);
        else EchoTyping(spoken, text, where);
        if (spoken.empty() && start != m_nClauseStart && text == m_strLastComposition)
            DialogServices().Speak("ｴﾝﾄﾞ", 1);
    }

    if (clause) {
        const std::size_t lastChar = PrevChar(text, end);
        const int to = lastChar == std::string::npos ? start : static_cast<int>(lastChar);
        DialogServices().ShowText(display, start + 1, to + 1, 4);
    } else {
        DialogServices().ShowText(display, start + 1, start + 1, 0);
    }
    m_nClauseStart = start;
    m_nClauseEnd = end;
    m_strLastComposition = text;
}

void CImeVoicing::EchoTyping(std::string text, const std::string& composition, int where) {
    CDialogServices& s = DialogServices();
    const int cls = ClassifyImeChar(text.c_str());
    const BYTE pitchByte = s.GetPitch();
    const int pitch = pitchByte >> 4;
    int newPitch = pitch;
    switch (cls) {
    case -1: break;
    case 1: s.PlayBeep(beep::kNotice, beep::kAtOnce); break;
    case 2: newPitch = pitch >= 10 ? 12 : pitch + 4; break;
    case 0: case 3: case 4: case 14: newPitch = pitch >= 12 ? 12 : pitch + 2; break;
    case 8: case 9: newPitch = pitch >= 5 ? pitch - 4 : 0; break;
    case 6: case 12: text = Symbol(text); break;
    default: break;
    }

    // The character before the typed text, for marks and small kana.
    const std::size_t at = static_cast<std::size_t>(where);
    const std::size_t prev = at <= composition.size() ? PrevChar(composition, at) : std::string::npos;
    const std::string before = prev == std::string::npos ? std::string() : CharAt(composition, prev);
    if (text == "は") {
        text = "ハ";
    } else if (text == "へ") {
        text = "ヘ";
    } else if (text == "ｰ") {
        text = "ﾁｮｰｵﾝ";
    } else if (text == "ﾞ") {
        text = OneOf(before, "ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ") ? before + "ﾞ" : "ﾀﾞｸﾃﾝ";
    } else if (text == "ﾟ") {
        text = OneOf(before, "ﾊﾋﾌﾍﾎ") ? before + "ﾟ" : "ﾊﾝﾀﾞｸﾃﾝ";
    } else if (text.size() == 1 && OneOf(text, kHalfSmall)) {
        // A kana with its voicing mark may stand before the small one.
        std::size_t kana = prev;
        int mark = 0;
        if (before == "ﾞ" || before == "ﾟ") {
            kana = prev == std::string::npos ? prev : PrevChar(composition, prev);
            mark = kana == std::string::npos ? 0 : MarkAfter(composition, kana);
        }
        const std::string base = kana == std::string::npos ? std::string() : CharAt(composition, kana);
        if (base.size() == 1 && (before == base || mark != 0) &&
            IsHalfKanaSyllable(static_cast<BYTE>(base[0]), static_cast<BYTE>(text[0]), mark))
            text = composition.substr(kana, at - kana) + text;
        else
            text = "ｺﾓｼﾞ  " + SmallKanaName(text);
    } else if (text.size() == 2 && OneOf(text, kFullSmall)) {
        std::size_t kana = prev;
        if (before == "゛" && prev != std::string::npos) kana = PrevChar(composition, prev);
        const bool joins = text != "ゎ" && text != "ヮ" && text != "ヵ" && text != "ヶ" && kana != std::string::npos &&
                           CharLen(composition, kana) == 2 &&
                           kana + 2 + KanaSyllableTail(composition.c_str() + kana) == at + 2;
        text = joins ? composition.substr(kana, at + 2 - kana) : "ｺﾓｼﾞ  " + SmallKanaName(text);
    } else if (text.size() > 3 && text.compare(0, 4, "う゛") == 0) {
        const std::string rest = text.substr(4);
        const std::string next = CharAt(rest, 0);
        static const char* const kFrom[] = {"ぁ", "ぃ", "ぇ", "ぉ", "ゅ"};
        static const char* const kTo[] = {"ァ", "ィ", "ェ", "ォ", "ュ"};
        std::string tail = rest;
        for (int i = 0; i < 5; ++i)
            if (next == kFrom[i]) tail = kTo[i];
        text = "ヴ" + tail;
    }

    if (newPitch != pitch) s.SetPitch(static_cast<BYTE>((newPitch << 4) | (pitchByte & 0x0F)));
    if (cls != 1) Mixed(text);
    if (newPitch != pitch) s.SetPitch(pitchByte);
}

void CImeVoicing::ReadClause(const std::string& clause) {
    CDialogServices& s = DialogServices();
    s.SetBatch(1);
    int previous = -2;
    for (std::size_t i = 0; i < clause.size();) {
        std::string ch = CharAt(clause, i);
        int cls = ClassifyImeChar(clause.c_str() + i);
        if (ch == "ー" && (previous == 7 || previous == 8)) cls = previous;
        const char* prefix = nullptr;
        switch (cls) {
        case 2: prefix = "ﾊﾝｶｸｵｵﾓｼﾞ  "; break;
        case 3: prefix = "ﾊﾝｶｸｺﾓｼﾞ  "; break;
        case 4: case 14: prefix = "ﾊﾝｶｸ  "; break;
        case 6: prefix = "  "; ch = Symbol(ch); break;
        case 7:
            prefix = "  ";
            if (ch == "は") ch = "ハ";
            else if (ch == "へ") ch = "ヘ";
            break;
        case 8: prefix = "ｶﾀｶﾅ  "; break;
        case 9: prefix = "ｾﾞﾝｶｸｵｵﾓｼﾞ  "; break;
        case 10: prefix = "ｾﾞﾝｶｸｺﾓｼﾞ  "; break;
        case 11: prefix = "ｾﾞﾝｶｸ  "; break;
        default: break;
        }
        const bool runStart = cls != previous;
        if (runStart && previous != -2) s.Speak("\x01\x0A", 1);
        if (prefix) {
            if (runStart) {
                std::string said = prefix;
                if (IsSmallKana(ch)) said += "ｺﾓｼﾞ  " + SmallKanaName(ch);
                else said += ch;
                Mixed(said);
            } else {
                Mixed(ch);
            }
        } else {
            if (!runStart) s.Speak("\x01\x0A", 1);
            s.DescribeChar(1, ch);
        }
        previous = cls;
        i += CharLen(clause, i);
    }
    s.SetBatch(0);
}

void CImeVoicing::SpeakImeNotify(int code) {
    CDialogServices& s = DialogServices();
    if (code == imn::kConversionMode || code == imn::kSentenceMode) {
        DWORD conversion = 0, sentence = 0;
        if (!m_Reader.ConversionStatus(&conversion, &sentence)) return;
        if (conversion == m_dwConversion && sentence == m_dwSentence) return;
        std::string text;
        auto add = [&text](const char* part) {
            if (!*part) return;
            if (!text.empty()) text += ' ';
            text += part;
        };
        const DWORD newlyOn = conversion & ~m_dwConversion;
        if (newlyOn & ime_cmode::kCharCode) {
            m_nClauseStart = kCodeEntry;
            m_nClauseEnd = kIdle;
            m_strLastComposition.clear();
            m_nCodeKind = -1;
        } else if (newlyOn & ime_cmode::kSymbol) {
            m_nClauseStart = kSymbolEntry;
            m_nClauseEnd = kIdle;
            m_strLastComposition.clear();
            m_nCodeKind = -1;
        } else {
            if (m_nClauseStart == kSymbolEntry)
                ::PostMessage(m_hDialog, WM_PIN_CHAR, kImeRefreshPair, kImeRefreshPair);
            m_nCodeKind = -1;
            if (sentence != m_dwSentence) {
                switch (sentence) {
                case 0: add("ｺﾃｲ"); break;
                case 1: add("ﾌｸｺﾞｳｺﾞ"); break;
                case 2: add("ﾀﾝｶﾝｼﾞ"); break;
                case 4: add("ｼﾞﾄﾞｰ"); break;
                case 8: add("ﾚﾝﾌﾞﾝｾﾂ"); break;
                case 16: add("ｶｲﾜ ﾕｰｾﾝ"); break;
                default: break;
                }
            }
            if ((conversion ^ m_dwConversion) & ime_cmode::kNoConversion)
                add(conversion & ime_cmode::kNoConversion ? "ﾑﾍﾝｶﾝ" : "ﾍﾝｶﾝ");
            const DWORD kind = conversion & ime_cmode::kNoConversion ? 0 : conversion & 0x0F;
            switch (kind) {
            case 0: add("ﾊﾝｶｸ ｴｲｽｰ"); break;
            case 3: add("ﾊﾝｶｸ ｶﾀｶﾅ"); break;
            case 8: add("ｾﾞﾝｶｸ ｴｲｽｰ"); break;
            case 9: add("ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ"); break;
            case 11: add("ｾﾞﾝｶｸ ｶﾀｶﾅ"); break;
            default: break;
            }
        }
        m_dwConversion = conversion;
        m_dwSentence = sentence;
        if (!text.empty()) {
            if (m_nClauseStart != kCodeEntry && Voice()) {
                s.Stop();
                s.Speak(text, 1);
            }
            if (InEntry()) LeaveEntry();
        }
        return;
    }
    if (code == imn::kOpenStatus) {
        const int open = m_Reader.OpenStatus() ? 1 : 0;
        if (open == m_bOpen) return;
        m_bOpen = open;
        // The modes in force when it opens are the ones later changes are
        // told against: both of them, so that the first change names only
        // what changed.
        DWORD conversion = 0, sentence = 0;
        if (open && m_Reader.ConversionStatus(&conversion, &sentence)) {
            m_dwConversion = conversion;
            m_dwSentence = sentence;
        }
        const int own = theApp.m_nInputMode;
        const int shown = open ? ((m_dwConversion & ime_cmode::kRoman) ? kMethodFullRomaji : kMethodFullDirect) : own;
        if (m_ShowMethod) m_ShowMethod(shown);
        std::string text = std::string("ﾆｯﾎﾟﾝｺﾞ  ") + (open ? "ｵﾝ" : "ｵﾌ");
        if (own >= 0 && own < 6 && shown >= 0 && shown < 8) text += std::string("  ") + kMethodNames[shown];
        if (Voice()) s.Speak(text, 1);
        return;
    }
    if (code == imn::kGuideLine && InEntry()) GuideLine();
}

void CImeVoicing::GuideLine() {
    CDialogServices& s = DialogServices();
    const std::string guide = Cut(m_Reader.GuideLine());
    int kind = -1;
    if (guide.compare(0, 7, "ｼﾌﾄJIS ") == 0) kind = 0;
    else if (guide.compare(0, 7, "  JIS  ") == 0) kind = 1;
    else if (guide.compare(0, 7, " 区点  ") == 0) kind = 2;
    const std::size_t digitsEnd = kind == 2 ? 15 : 14;
    std::string digits;
    // The digits end at the first place still to come ("_"), or at the blank
    // after a kuten number of four digits, whose field is a place wider.
    for (std::size_t i = 10; i < digitsEnd && i < guide.size() && guide[i] != '_' && guide[i] != ' '; ++i)
        digits += guide[i];
    const std::string kindName = kind >= 0 ? kCodeKindNames[kind] : "";
    const bool kindChanged = kind != m_nCodeKind;
    std::string text;

    if (m_nClauseStart == kCodeEntry) {
        if (m_nCodeKind == -1) text = "ｺｰﾄﾞ ﾆｭｰﾘｮｸ  ";
        if (kindChanged) text += kindName;
        const std::string& before = m_strLastComposition;
        if (digits.empty() && !before.empty()) text += before.size() == 1 ? "  " + before : std::string("ﾊﾟｽ");
        else if (before.empty() && !digits.empty()) text += "  " + digits;
        else if (digits.size() > before.size()) text += "  " + digits.substr(before.size());
        else if (digits.size() < before.size()) text += "  " + before.substr(digits.size());
        // The candidate stands after the digits and the blanks.
        std::string candidate;
        std::size_t at = 10 + digits.size();
        while (at < guide.size() && guide[at] == ' ') ++at;
        if (at + 1 < guide.size() && Lead(guide[at])) candidate = guide.substr(at, 2);
        if (Voice()) {
            s.Stop();
            const bool batch = !candidate.empty() && !text.empty();
            if (batch) s.SetBatch(1);
            Mixed(text);
            if (!candidate.empty()) s.DescribeChar(1, candidate);
            if (batch) s.SetBatch(0);
        }
        std::string shown = kindName + digits;
        if (!candidate.empty()) shown += "  " + candidate;
        s.ShowText(shown, 0, 0, 0);
        m_nCodeKind = kind;
        m_strLastComposition = digits;
        return;
    }

    // Symbol entry: the digits are read one by one.
    if (m_nCodeKind == -1) text = "ｷｺﾞｰ ﾆｭｰﾘｮｸ  ";
    if (kindChanged) text += kindName;
    std::string spaced;
    for (char d : digits) {
        if (!spaced.empty()) spaced += ' ';
        spaced += d;
    }
    text += spaced + "  ";
    int code = 0;
    if (kind == 2) code = KutenToSjis(std::atoi(digits.c_str()));
    else if (kind == 0) code = HexCodeToInt(digits);
    else if (kind == 1) code = JisToSjis(HexCodeToInt(digits));
    std::string candidate;
    if (code > 0xFF) {
        const char ch[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
        const std::size_t from = std::min<std::size_t>(10 + digits.size(), guide.size());
        if (guide.find(ch, from) != std::string::npos) candidate = ch;
    }
    if (Voice()) {
        s.Stop();
        s.SetBatch(1);
        if (!candidate.empty() || kindChanged) Mixed(text);
        if (!candidate.empty()) s.DescribeChar(1, candidate);
        else if (!kindChanged) Mixed(spaced);
        s.SetBatch(0);
    }
    s.ShowText(kindName + digits + "  " + (candidate.empty() ? std::string("・") : candidate) + " ", 0, 0, 0);
    m_nCodeKind = kind;
}

void CImeVoicing::CheckOpenStatus(bool dialogEnabled) {
    const int open = m_Reader.OpenStatus() ? 1 : 0;
    if (open != m_bOpen && dialogEnabled) ::PostMessage(m_hDialog, WM_IME_NOTIFY, imn::kOpenStatus, 0);
}
