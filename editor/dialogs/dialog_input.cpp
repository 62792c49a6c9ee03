// Typing into the edit fields of the voiced dialogs: the caret keys, erasing,
// the mode keys, six-key chords and romaji, with spoken feedback, and the
// indicator cells that a braille field needs before numbers, letters and
// capitals.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/app/tav_app.h"
#include "editor/dialogs/dialog_services.h"
#include "editor/doc/editor_modes.h"
#include "editor/doc/key_tables.h"
#include "editor/speech/speech_engine.h"
#include "platform/controls/controls.h"
#include "platform/win/win.h"

namespace {

// A result of 0 leaves the key or character to the caller, kUsed claims it with nothing altered,
// and kChanged claims it after the text or caret may have changed. InsertTyped takes the largest
// of several results, so the order 0 < kUsed < kChanged must hold.
constexpr int kUsed = 1;
constexpr int kChanged = 257;

// The first three are put in front of numbers, letters and capitals by IndicatorBytes; the quote
// cells are stored in place of a typed '"'.
constexpr BYTE kNumberSign = 0xFC;
constexpr BYTE kLetterSign = 0xF0;
constexpr BYTE kCapitalSign = 0xE0;
constexpr BYTE kQuoteOpen = 0xE6;
constexpr BYTE kQuoteClose = 0xF4;

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool Voice() { return theApp.IsDialogDoVoice(0) != 0; }
// Unlike Say, this does not depend on the voice setting, so a refused key is heard even with
// speech off.
void Beep() { DialogServices().PlayBeep(beep::kError, beep::kWaitEnd); }
void Say(const std::string& text) {
    if (Voice()) DialogServices().Speak(text, 1);
}
// Positions outside the text read as 0, so callers can look at caret - 3 or caret + 1 without a
// range check. The price is that 0 can reach strchr, which finds it as the end of its list.
BYTE At(const std::string& text, int i) {
    return i >= 0 && i < static_cast<int>(text.size()) ? static_cast<BYTE>(text[i]) : 0;
}
int Len(const std::string& text) { return static_cast<int>(text.size()); }
bool IsCap(BYTE c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(BYTE c) { return c >= 'a' && c <= 'z'; }
// These ranges overlap the Shift-JIS lead bytes, so the same byte means a cell in a braille field
// and half a character in a text field.
bool IsCellCode(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFD); }

bool ReadOnlyFocus() {
    HWND focus = GetFocus();
    return focus && (GetWindowLong(focus, GWL_STYLE) & ES_READONLY) != 0;
}

// Where the character before and after `caret` starts and ends: a braille
// field has one byte a character, a text field Shift-JIS pairs.
int PrevPos(const std::string& text, int caret, int braille) {
    if (caret <= 0) return 0;
    if (braille) return caret - 1;
    // The scan runs from the start because a Shift-JIS trail byte can have the same value as a
    // lead byte, so stepping back one byte can't tell them apart. With the bytes 82 A0 61, caret 3
    // gives 2 and caret 2 gives 0.
    int i = 0, last = 0;
    while (i < caret) {
        last = i;
        // A lead byte with nothing after it counts as one byte, which keeps the scan inside the
        // text.
        i += CTavApp::IsLeadByte(At(text, i)) && i + 1 < Len(text) ? 2 : 1;
    }
    return last;
}
int NextPos(const std::string& text, int caret, int braille) {
    if (caret >= Len(text)) return Len(text);
    if (!braille && CTavApp::IsLeadByte(At(text, caret)) && caret + 1 < Len(text)) return caret + 2;
    return caret + 1;
}

// Speaks the character at `pos`: "ｴﾝﾄﾞ" past the end, the notice sound for a
// blank, a two-byte character by its description.
void SpeakAt(const std::string& text, int pos, int braille, bool endWord = true) {
    // The position is a byte offset to the start of a character. Callers that erase or move must
    // update the text and caret first if the new character is to be spoken.
    if (!Voice()) return;
    if (pos >= Len(text)) {
        if (endWord) DialogServices().Speak("ｴﾝﾄﾞ", 1);
        return;
    }
    const BYTE c = At(text, pos);
    if (c == ' ') {
        DialogServices().PlayBeep(beep::kNotice, beep::kAtOnce);
    } else if (!braille && CTavApp::IsLeadByte(c) && pos + 1 < Len(text)) {
        DialogServices().DescribeChar(0, text.substr(pos, 2));
    } else {
        DialogServices().SpeakChar(c);
    }
}

// True makes callers name the character with SpeakChar; false makes them try SpeakCharDetail,
// whose nonzero result is answered with the no-reading sound.
bool BrailleReadingByCell() {
    return InputFamily() == kFamilyFullKeyboard || theApp.m_nInputCharMode != 0 || (theApp.m_byVoice & kLevelOneCell) != 0;
}

// Speaks what a key or chord typed: several characters as a text, one as a
// character or by its detailed reading.
void SpeakTyped(const std::string& typed) {
    if (!Voice() || typed.empty()) return;
    const BYTE c = static_cast<BYTE>(typed[0]);
    if (typed.size() > 1) {
        DialogServices().Speak(typed, 1);
    } else if (c == ' ') {
        DialogServices().PlayBeep(beep::kNotice, beep::kAtOnce);
    } else if (BrailleReadingByCell()) {
        DialogServices().SpeakChar(c);
    } else if (DialogServices().SpeakCharDetail(c)) {
        DialogServices().PlayBeep(beep::kNoReading, beep::kAtOnce);
    }
}

const char* InsertName() { return theApp.m_bInsertMode ? "ｿｰﾆｭｰ" : "ｳﾜｶﾞｷ"; }

// The caret stays where it is and thereby becomes the end of the text. At the end already, it
// beeps and reports no change.
int EraseToEnd(std::string& text, int& caret) {
    if (caret >= Len(text)) {
        Beep();
        return kUsed;
    }
    Say("ｲﾚｰｽ");
    text.resize(caret);
    return kChanged;
}

int CaretEnd(std::string& text, int& caret) {
    if (caret >= Len(text)) {
        Beep();
        return kUsed;
    }
    caret = Len(text);
    Say("ﾐｷﾞﾊｼ ｴﾝﾄﾞ");
    return kChanged;
}

// The word for the left end and the first character are two utterances, so they are enclosed in
// one batch. An empty text never gets here with a caret above 0.
int CaretHome(std::string& text, int& caret, int braille) {
    if (caret <= 0) {
        Beep();
        return kUsed;
    }
    caret = 0;
    if (Voice()) {
        DialogServices().SetBatch(1);
        DialogServices().Speak("ﾋﾀﾞﾘﾊｼ", 1);
        SpeakAt(text, 0, braille);
        DialogServices().SetBatch(0);
    }
    return kChanged;
}

// One blank directly before the caret is stepped over, so repeated presses keep moving. In "ab
// cd", caret 5 goes to 3; from 3 the blank at 2 is skipped, no other is found, and CaretHome takes
// it to 0. Searching by bytes works for Shift-JIS too, as no trail byte equals a blank.
int WordLeft(std::string& text, int& caret, int braille) {
    if (caret <= 0) {
        Beep();
        return kUsed;
    }
    int p = caret;
    if (At(text, p - 1) == ' ') --p;
    int blank = -1;
    for (int i = p - 1; i >= 0; --i) {
        if (At(text, i) == ' ') {
            blank = i;
            break;
        }
    }
    if (blank < 0) return CaretHome(text, caret, braille);
    caret = blank + 1;
    SpeakAt(text, caret, braille);
    return kChanged;
}

// The search begins at the caret itself, so a caret standing on a blank moves just past it. With
// no blank ahead CaretEnd finishes the move, or beeps if the caret is already there.
int WordRight(std::string& text, int& caret, int braille) {
    const std::size_t blank = caret < Len(text) ? text.find(' ', caret) : std::string::npos;
    if (blank == std::string::npos) return CaretEnd(text, caret);
    caret = static_cast<int>(blank) + 1;
    SpeakAt(text, caret, braille);
    return kChanged;
}

// On the full keyboard this switches between romaji and direct typing; otherwise it changes the
// braille input characters, if the field takes them. The text is untouched, so the result is kUsed
// even after a beep.
int ConversionKey(int braille) {
    if (InputFamily() == kFamilyFullKeyboard) {
        if (theApp.m_bNoRomaji) {
            Beep();
            return kUsed;
        }
        const int method = (theApp.m_Tenji.m_Mode & tenji_mode::kRomaji) ? kMethodFullDirect : kMethodFullRomaji;
        DialogServices().SetInputMethod(method, 1, 1);
        DialogServices().ShowText(std::string("ﾌﾙｷｰ  ") + (IsRomajiMethod(method) ? "ﾛｰﾏｼﾞ" : "ﾁｮｸｾﾂ"), 0, 0, 0);
    } else if (braille || theApp.m_nDlgImeState == 1 || theApp.m_nDlgTextKind == 1) {
        DialogServices().ChangeTenjiInpChar();
    } else {
        Beep();
    }
    return kUsed;
}

// The character a punctuation or keypad operator key gives; 0 for others.
int KeyCharacter(UINT key, bool shift) {
    // The codes from 0xBB to 0xBE follow the Japanese keyboard, where 0xBB carries ';' and '+'.
    // Those from 0x6A on are the keypad operators.
    switch (key) {
    case 0xBB: return shift ? '+' : ';';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '=' : '-';
    case 0xBE: return shift ? '>' : '.';
    case 0x6A: return '*';
    case 0x6B: return '+';
    case 0x6D: return '-';
    case 0x6F: return '/';
    default: return 0;
    }
}
bool IsKeypadOperator(UINT key) { return key == 0x6A || key == 0x6B || key == 0x6D || key == 0x6F; }

// Up and Down give the scan codes of keypad braille keys (Down is dot 6's
// key, Up dot 4's): they belong to the dialog, which moves the focus, and
// must never reach the chord translator, neither pressed nor released.
bool IsDialogMoveKey(UINT key) { return key == VK_UP || key == VK_DOWN; }

// Inserts what a chord or romaji typed, byte by byte; the largest result.
int InsertTyped(const std::string& typed, std::string& text, int& caret, int braille) {
    // The whole result is spoken once here, and the bytes then go in with voice 0 so that they are
    // not spoken again one by one.
    SpeakTyped(typed);
    int result = kUsed;
    for (char ch : typed) {
        // Each byte passes through OnDialogNomalInput separately, so each gets its own indicators
        // and length check. Taking the maximum keeps an earlier change reported when a later byte
        // is refused.
        result = std::max(result, theApp.OnDialogNomalInput(static_cast<BYTE>(ch), text, caret, braille, 0));
    }
    return result;
}

// The result of a finished chord: text typed, a command run, or nothing.
int ChordResult(const TenjiKeyResult& r, std::string& text, int& caret, int braille) {
    // A first byte above 31 means text; lower values are either a command or a chord with nothing
    // to do yet, which still counts as used.
    if (r.data[0] > 31) {
        if (ReadOnlyFocus()) {
            Beep();
            return 0;
        }
        return InsertTyped(r.Text(), text, caret, braille);
    }
    if (r.IsCommand()) return theApp.OnDialogTenjiKeyCommand(r.Code(), text, &caret, braille);
    return kUsed;
}

// The messages are queued, so the key is handled after the current one returns. The last argument
// sets a repeat count of 1 and leaves the scan code 0.
void PostKey(HWND focus, UINT vk) {
    PostMessage(focus, WM_KEYDOWN, vk, 1);
    PostMessage(focus, WM_KEYUP, vk, 1);
}

// Small kana after a voiced kana in a braille field: the pair becomes one
// special-sound code and the small kana.
BYTE SpecialSound(BYTE kana, BYTE mark, BYTE small) {
    // The three bytes are half-width katakana: the kana, its sound mark (0xDE voiced, 0xDF
    // semi-voiced) and the small kana. For example CB DE with AC gives 0x1E; 0 means the three
    // form no special sound.
    if (mark == 0xDF) return kana == 0xCB && (small == 0xAC || small == 0xAD || small == 0xAE) ? 0x1F : 0;
    if (mark != 0xDE) return 0;
    const bool ya = small == 0xAC || small == 0xAD || small == 0xAE;
    switch (kana) {
    case 0xBD: return small == 0xA8 ? 0x16 : 0;                       // ｽﾞｨ
    case 0xB3: return (small >= 0xA7 && small <= 0xAB && small != 0xA9) || small == 0xAD || small == 0xAE ? 0x18 : 0;
    case 0xC3: return small == 0xA8 || small == 0xAD ? 0x1C : 0;       // ﾃﾞｨ ﾃﾞｭ
    case 0xC4: return small == 0xA9 ? 0x1D : 0;                       // ﾄﾞｩ
    case 0xBC: return small == 0xAA || ya ? 0x1A : 0;                 // ｼﾞｪ ｼﾞｬ
    case 0xB7: return ya ? 0x19 : 0;
    case 0xC1: return ya ? 0x1B : 0;
    case 0xCB: return ya ? 0x1E : 0;
    default: return 0;
    }
}

// A zero byte also counts as a match, because strchr finds the end of its list. Callers therefore
// first make sure that the position lies inside the text.
bool IsLatinNeighbour(BYTE c) {
    return IsCap(c) || IsSmall(c) || c == kLetterSign || std::strchr("#$%&'`^|\\~@{[}];+:*", c) != nullptr;
}

// The bytes a typed character becomes in a braille field; the bytes before
// and at the caret may change too. Empty when the character is refused.
std::string IndicatorBytes(BYTE c, std::string& text, int& pos) {
    const bool fullKey = InputFamily() == kFamilyFullKeyboard;
    if (!fullKey && theApp.m_nInputCharMode == 2) {
        // Quote cells typed directly must update the same flag that a '"' sets below, since
        // letters inside a quotation get no letter sign.
        if (c == kQuoteOpen) theApp.m_bDlgQuote = 1;
        if (c == kQuoteClose) theApp.m_bDlgQuote = 0;
    }
    const std::string one(1, static_cast<char>(c));
    const BYTE b1 = At(text, pos - 1), b2 = At(text, pos - 2), b3 = At(text, pos - 3);
    const BYTE b0 = At(text, pos), b0n = At(text, pos + 1);
    const int attr = CTavApp::IsCharAttr(c);
    // Point and comma are tested here first, because IsCharAttr puts them in class 2 with the
    // small letters. A first '1' becomes FC 31; a '2' right after it continues the number and is
    // stored alone.
    if (attr == 1 || c == '.' || c == ',') {
        if (pos > 0 && (CTavApp::IsNum(b1) >= 0 || b1 == ',' || b1 == '.' || b1 == kNumberSign)) return one;
        return std::string(1, static_cast<char>(kNumberSign)) + one;
    }
    if (attr == 2) {
        if (theApp.m_bDlgQuote) return one;
        if (c == '-' || c == '/') return one;
        // A small letter after a signed pair of capitals moves the capital sign to the second one.
        // F0 E0 A B followed by c becomes F0 A E0 B c; the rewrite keeps the length, so the caret
        // position still holds.
        if (pos >= 3 && IsCap(b1) && IsCap(b2) && b3 == kCapitalSign) {
            text[pos - 3] = static_cast<char>(b2);
            text[pos - 2] = static_cast<char>(kCapitalSign);
            return one;
        }
        // After three capitals the last one gets its own sign: its place takes the sign and it is
        // returned again before the new letter. ABC followed by d becomes A B E0 C d.
        if (pos >= 3 && IsCap(b1) && IsCap(b2) && IsCap(b3)) {
            text[pos - 1] = static_cast<char>(kCapitalSign);
            return std::string(1, static_cast<char>(b1)) + one;
        }
        if (pos > 0 && IsLatinNeighbour(b1)) return one;
        // The test against 0 is needed because strchr would accept the terminator. Separators are
        // then skipped backwards to see whether Latin text precedes them: in "a-" followed by b
        // the search reaches 'a', so b needs no new letter sign.
        if (pos > 0 && std::strchr(",-./", b1) && b1 != 0) {
            int i = pos - 1;
            while (i >= 0 && At(text, i) != 0 && std::strchr(",-./", At(text, i))) --i;
            if (i >= 0 && IsLatinNeighbour(At(text, i))) return one;
        }
        return std::string(1, static_cast<char>(kLetterSign)) + one;
    }
    if (attr == 3) {
        // A capital that follows a capital, or stands before two of them, joins that run and needs
        // no sign of its own.
        if (pos > 0 && IsCap(b1)) return one;
        if (IsCap(b0) && IsCap(b0n)) return one;
        if (pos >= 2 && !IsCap(b0) && IsCap(b1) && b2 == kCapitalSign) {
            text[pos - 1] = static_cast<char>(kCapitalSign);
            return std::string(1, static_cast<char>(b1)) + one;
        }
        // The caret stands between a letter sign and its small letter. F0 a with B typed at 1
        // becomes F0 E0 B a: the old letter's place takes the capital sign, and the letter is
        // returned after B. The caller moves the caret by 2, from 1 to 3, just after B.
        if (pos < Len(text) && IsSmall(b0) && pos > 0 && b1 == kLetterSign) {
            text[pos] = static_cast<char>(kCapitalSign);
            ++pos;  // the sign stays before the caret
            return one + std::string(1, static_cast<char>(b0));
        }
        if (pos > 0 && b1 == kLetterSign) return std::string(1, static_cast<char>(kCapitalSign)) + one;
        if (theApp.m_bDlgQuote) return std::string(1, static_cast<char>(kCapitalSign)) + one;
        // A capital typed before a capital that carries the letter and
        // capital signs: both become a run under a double capital sign.
        if (pos >= 2 && IsCap(b0) && b1 == kCapitalSign && b2 == kLetterSign) {
            // F0 E0 B with A typed at 2 becomes F0 E0 E0 A B, and the caret ends at 4, between the
            // two capitals.
            text[pos] = static_cast<char>(kCapitalSign);
            ++pos;
            return one + std::string(1, static_cast<char>(b0));
        }
        if (pos > 0 && b1 == kCapitalSign) return one;
        // A capital typed between a number sign and its digit takes over the sign's place, and the
        // number gets a new sign. FC 1 with A typed at 1 becomes F0 E0 A FC 1.
        if (pos > 0 && b1 == kNumberSign && CTavApp::IsNum(b0) >= 0) {
            text[pos - 1] = static_cast<char>(kLetterSign);
            return std::string(1, static_cast<char>(kCapitalSign)) + one + std::string(1, static_cast<char>(kNumberSign));
        }
        return std::string{static_cast<char>(kLetterSign), static_cast<char>(kCapitalSign)} + one;
    }
    // These signs carry a fixed prefix cell whatever stands beside them.
    switch (c) {
    case '>': return std::string("\xE2") + one;
    case '=': return std::string("\x92") + one;
    case ':': return std::string("\x90") + one;
    case '_': return std::string("\x90") + one;
    case '<': return std::string("\x94") + one;
    default: break;
    }
    // A '"' opens a quotation at the start, after a blank or after an opening bracket, and closes
    // an open one if no blank precedes it. Anywhere else it is refused by the empty result, which
    // the caller answers with a beep.
    if (attr == 7) {
        if (!theApp.m_bDlgQuote && (pos == 0 || b1 == ' ' || b1 == '(' || b1 == '[')) {
            theApp.m_bDlgQuote = 1;
            return std::string(1, static_cast<char>(kQuoteOpen));
        }
        if (theApp.m_bDlgQuote && pos > 0 && b1 != ' ') {
            theApp.m_bDlgQuote = 0;
            return std::string(1, static_cast<char>(kQuoteClose));
        }
        return std::string();
    }
    return one;
}

}  // namespace

// Returns 0-9 for an ASCII digit, 10-19 for a code in the table, 20-29 for a code that matches
// after the shift below, and -1 for no digit. Callers here test just for >= 0.
int CTavApp::IsNum(BYTE code) {
    if (code >= '0' && code <= '9') return code - '0';
    if (!IsCellCode(code)) return -1;
    static const BYTE kDigitCells[10] = {0x9A, 0x81, 0x83, 0x89, 0x99, 0x91, 0x8B, 0x9B, 0x93, 0x8A};
    for (int d = 0; d < 10; ++d) {
        if (code == kDigitCells[d]) return d + 10;
    }
    // Direct matches must be tried before this shift, since one code can satisfy both. 0x83 is in
    // the table and gives 12, though shifted it would become 0x81; 0x82 is not in the table,
    // becomes 0x81 and gives 21.
    const BYTE lower = static_cast<BYTE>(((code >> 1) & 0x1F) | 0x80);
    for (int d = 0; d < 10; ++d) {
        if (lower == kDigitCells[d]) return d + 20;
    }
    return -1;
}

// The class selects the branch in IndicatorBytes: 1 digits, 2 small letters and most symbols, 3
// capitals, 7 the quotation mark. Characters of class 0, such as '!', brackets and blanks, are
// stored without an indicator.
int CTavApp::IsCharAttr(BYTE c) {
    if (c >= '0' && c <= '9') return 1;
    if ((c >= 'a' && c <= 'z') || (c >= '#' && c <= '\'') || (c >= '*' && c <= '/') || c == ';' || c == '@' ||
        (c >= '[' && c <= '^') || c == '`' || (c >= '{' && c <= '~'))
        return 2;
    if (c >= 'A' && c <= 'Z') return 3;
    switch (c) {
    case '>': return 4;
    case '=': return 5;
    case ':':
    case '_': return 6;
    case '"': return 7;
    case '<': return 8;
    default: return 0;
    }
}

int CTavApp::OnDialogNomalInput(UINT c, std::string& text, int& caret, int braille, int voice) {
    if (ReadOnlyFocus()) {
        Beep();
        return 0;
    }
    caret = std::clamp(caret, 0, Len(text));
    // A lone cell code in a text field would be taken as the first half of a two-byte character,
    // so it is dropped without a sound.
    if (c <= 0xFF && !braille && IsCellCode(static_cast<BYTE>(c))) return kUsed;
    if (m_bTenKey && (m_nTenKeyMode == 1 || m_nTenKeyMode == 2 ||
                      (m_nTenKeyMode == 3 && InputFamily() == kFamilyFullKeyboard)))
        return kUsed;
    // The kana and its mark are replaced in place: CB DE with AC typed becomes 1E AC. Two bytes
    // stay two, so the caret does not move and no length check is needed.
    if (braille && caret >= 2 && c >= 0xA7 && c <= 0xAE) {
        const BYTE code = SpecialSound(At(text, caret - 2), At(text, caret - 1), static_cast<BYTE>(c));
        if (code) {
            text[caret - 2] = static_cast<char>(code);
            text[caret - 1] = static_cast<char>(c);
            if (voice && Voice()) DialogServices().SpeakChar(static_cast<BYTE>(c));
            return kChanged;
        }
    }
    // IndicatorBytes may rewrite neighbouring bytes before the length is known to fit. Working on
    // a copy leaves the caller's text intact if the input is refused further down.
    std::string work = text;
    int pos = caret;
    std::string bytes;
    if (c > 0xFF) {
        if (braille) {
            Beep();
            return kUsed;
        }
        // The high byte goes first, which is the Shift-JIS byte order.
        bytes = {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    } else if (braille && (InputFamily() == kFamilyFullKeyboard || (m_Tenji.m_Mode & tenji_mode::kKindKana))) {
        bytes = IndicatorBytes(static_cast<BYTE>(c), work, pos);
    } else {
        bytes = std::string(1, static_cast<char>(c));
    }
    if (bytes.empty()) {
        Beep();
        return kUsed;
    }
    int removed = 0;
    // Overwriting removes one character at the insertion point, two bytes for a pair in a text
    // field, even if several bytes with signs replace it. At the end of the text nothing is
    // removed and the input is appended.
    if (!m_bInsertMode && pos < Len(work)) removed = NextPos(work, pos, braille) - pos;
    const int grown = Len(work) - removed + static_cast<int>(bytes.size());
    // The limit leaves room for one more byte: with 260 the text can reach 259. Added signs count
    // towards it, and a limit of 0 means none.
    if (m_nDlgMaxLen > 0 && grown >= m_nDlgMaxLen) {
        Beep();
        return kUsed;
    }
    work.replace(pos, removed, bytes);
    text = std::move(work);
    // A sign put in front of the character at the caret moves the insertion
    // point, not the caret's share of it.
    caret += static_cast<int>(bytes.size());
    // The typed character is spoken, not the signs that were added to it.
    if (voice && Voice()) {
        if (c == ' ') DialogServices().PlayBeep(beep::kNotice, beep::kAtOnce);
        else if (c > 0xFF) DialogServices().Speak(std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)}, 1);
        else DialogServices().SpeakChar(static_cast<BYTE>(c));
    }
    return kChanged;
}

// Most codes are turned into key messages for the focused window, so a chord and the real key
// share one path and these return kUsed. Clearing is done directly and therefore reports kChanged;
// a null caret or an empty text gives a beep instead.
int CTavApp::OnDialogTenjiKeyCommand(int code, std::string& text, int* caret, int braille) {
    HWND focus = GetFocus();
    switch (code) {
    case 1: PostKey(focus, VK_RETURN); break;
    case 2: PostKey(focus, VK_RIGHT); break;
    case 3: PostKey(focus, VK_INSERT); break;
    case 8: PostKey(focus, VK_LEFT); break;
    case 16: PostKey(focus, VK_DELETE); break;
    case 18: PostKey(focus, VK_UP); break;
    case 21: PostKey(focus, VK_TAB); break;
    case 32: PostKey(focus, VK_ESCAPE); break;
    case 36: PostKey(focus, VK_DOWN); break;
    case 39: PostKey(focus, VK_HOME); break;
    case 55: PostKey(focus, VK_END); break;
    case 64: PostKey(focus, VK_BACK); break;
    case 27:
        PostMessage(focus, WM_KEYDOWN, VK_CONTROL, 1);
        PostKey(focus, VK_DELETE);
        PostMessage(focus, WM_KEYUP, VK_CONTROL, 1);
        break;
    case 41:
        if (caret && !text.empty()) {
            Say("ｸﾘｱ");
            text.clear();
            *caret = 0;
            return kChanged;
        }
        Beep();
        break;
    case 11:
        if (braille || m_nDlgImeState == 1 || m_nDlgTextKind == 1) DialogServices().ChangeTenjiInpChar();
        else Beep();
        break;
    case 35:
        if (braille && InputFamily() != kFamilyFullKeyboard) DialogServices().ChangeDispChar();
        else Beep();
        break;
    default: Beep(); break;
    }
    return kUsed;
}

int CTavApp::OnDialogKeyDown(UINT key, LPARAM keyData, std::string& text, int& caret, int braille) {
    // The substitution must come before any test of the key, and OnDialogKeyUp repeats it so that
    // press and release are seen as the same key.
    if (m_bPc98 && key == 0x19) key = VK_CONVERT;
    caret = std::clamp(caret, 0, Len(text));
    // The flag tells the later character and release handlers that a keypad key is involved. It is
    // cleared on every press, so an earlier keypad key can't affect this one.
    m_bTenKey = 0;
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    const bool plain = !shift && !ctrl && !alt;
    int ch = 0;
    if (plain && ((key >= 0x60 && key <= 0x6F) || key == 0x92)) {
        m_bTenKey = 1;
        // Keypad digits give a character here in mode 0 alone: key 0x63 becomes '3'.
        if (m_nTenKeyMode == 0 && key <= 0x69) ch = '0' + static_cast<int>(key - 0x60);
    }
    if (alt) {
        if (shift || ctrl) return 0;
        // The three keys are just claimed on the press; OnDialogKeyUp gives their report on the
        // release.
        return key == VK_END || key == VK_HOME || key == VK_INSERT ? kUsed : 0;
    }
    // The combination is tested before Shift and Ctrl alone, as either of those branches would
    // otherwise catch it.
    if (shift && ctrl) {
        switch (key) {
        case VK_BACK:
            if (caret == 0) {
                Beep();
                return kUsed;
            }
            // The text before the caret goes whether or not it is spoken.
            if (caret >= Len(text)) {
                text.clear();
                Say("ｴﾝﾄﾞ");
            } else {
                text.erase(0, caret);
                SpeakAt(text, 0, braille);
            }
            caret = 0;
            return kChanged;
        case VK_TAB: DialogServices().ChangeInputMode(0); return kUsed;
        case VK_SPACE: return ConversionKey(braille);
        case VK_LEFT: return WordLeft(text, caret, braille);
        case VK_RIGHT: return WordRight(text, caret, braille);
        case VK_DELETE: return EraseToEnd(text, caret);
        default: return 0;
        }
    }
    if (shift) {
        switch (key) {
        case VK_BACK: return EraseToEnd(text, caret);
        case VK_CONVERT:
        case VK_SPACE:
            if (braille && InputFamily() != kFamilyFullKeyboard) DialogServices().ChangeDispChar();
            else Beep();
            return kUsed;
        // This reports a change and speaks even when the text is empty, unlike command 41.
        case VK_DELETE:
            Say("ｸﾘｱ");
            text.clear();
            caret = 0;
            return kChanged;
        default: return 0;
        }
    }
    if (ctrl) {
        switch (key) {
        case VK_RIGHT: return CaretEnd(text, caret);
        case VK_LEFT: return CaretHome(text, caret, braille);
        case VK_DELETE: return EraseToEnd(text, caret);
        default: return 0;
        }
    }
    // Returning 0 leaves the arrow to the dialog, before its scan code can be taken for a braille
    // key below.
    if (IsDialogMoveKey(key)) return 0;
    switch (key) {
    case VK_TAB: return 0;
    case VK_BACK: {
        if (caret == 0) {
            Beep();
            return kUsed;
        }
        const int from = PrevPos(text, caret, braille);
        // The character is spoken before it is erased, while it is still in the text.
        SpeakAt(text, from, braille, false);
        text.erase(from, caret - from);
        caret = from;
        return kChanged;
    }
    case VK_CONVERT: return ConversionKey(braille);
    case VK_END: return CaretEnd(text, caret);
    case VK_HOME: return CaretHome(text, caret, braille);
    case VK_LEFT:
        if (caret == 0) {
            Beep();
            return kUsed;
        }
        // Speech in progress is cut off first, so that quick repeated presses are not held up by
        // earlier characters.
        DialogServices().Stop();
        caret = PrevPos(text, caret, braille);
        SpeakAt(text, caret, braille);
        return kChanged;
    case VK_RIGHT:
        if (caret >= Len(text)) {
            Beep();
            return kUsed;
        }
        DialogServices().Stop();
        caret = NextPos(text, caret, braille);
        if (caret >= Len(text) || At(text, caret) == ' ' || !braille || BrailleReadingByCell()) {
            SpeakAt(text, caret, braille);
        } else if (Voice() && DialogServices().SpeakCharDetail(At(text, caret))) {
            DialogServices().PlayBeep(beep::kNoReading, beep::kAtOnce);
        }
        return kChanged;
    case VK_INSERT:
        // The mode is switched before InsertName is called, so the new mode is announced.
        m_bInsertMode = m_bInsertMode ? 0 : 1;
        Say(InsertName());
        DialogServices().ShowText(std::string("ﾍﾝｼｭｰ ﾓｰﾄﾞ  ") + InsertName(), 0, 0, 0);
        return kUsed;
    case VK_DELETE: {
        if (caret >= Len(text)) {
            Beep();
            return kUsed;
        }
        text.erase(caret, NextPos(text, caret, braille) - caret);
        // The caret has not moved, so this speaks the character that took the erased one's place,
        // or the end word if none follows.
        SpeakAt(text, caret, braille);
        return kChanged;
    }
    default: break;
    }
    // Character keys.
    if (m_nDlgImeState == 2) return 0;
    if (!ch) ch = KeyCharacter(key, shift);
    if (!plain) return 0;
    const int scan = static_cast<int>((keyData >> 16) & 0xFF);
    const int method = m_nInputMode;
    if (IsRomajiMethod(method)) {
        // Virtual key codes of letters equal the capitals, so adding 0x20 gives the small letter:
        // 0x41 becomes 0x61. Other keys use the character found above.
        const int letter = (key >= 'A' && key <= 'Z') ? static_cast<int>(key) + 0x20 : ch;
        if (!letter || !CBrailleKeyTranslator::IsRomajiKey(letter)) return 0;
        if (m_bTenKey && m_nTenKeyMode != 0) return 0;
        // The test comes before RomajiToKana, so a letter refused in a read-only field does not
        // enter the conversion.
        if (ReadOnlyFocus()) {
            Beep();
            return kUsed;
        }
        if (m_bTenKey) return OnDialogNomalInput(static_cast<UINT>(ch), text, caret, braille, Voice() ? 1 : 0);
        char kana[32] = {};
        m_Tenji.RomajiToKana(letter & 0x7F, kana);
        // No kana came out for this letter; the key is used up and the text stays as it is.
        if (!kana[0]) return kUsed;
        const std::string typed(kana);
        if (Voice()) {
            if (typed.size() > 1) DialogServices().Speak(typed, 1);
            else DialogServices().SpeakChar(static_cast<BYTE>(typed[0]));
        }
        int result = kUsed;
        // The kana were already spoken together, so they are inserted with voice 0.
        for (char k : typed) result = std::max(result, OnDialogNomalInput(static_cast<BYTE>(k), text, caret, braille, 0));
        return result;
    }
    if (IsSixKeyMethod(method)) {
        // Keypad digits in mode 0 and operators outside mode 3 are typed as characters; other
        // keypad keys go on to the braille key test.
        if (m_bTenKey && ch && (m_nTenKeyMode == 0 || (m_nTenKeyMode != 3 && IsKeypadOperator(key)))) {
            return OnDialogNomalInput(static_cast<UINT>(ch), text, caret, braille, Voice() ? 1 : 0);
        }
        if (!m_Tenji.IsBrailleKey(scan)) return 0;
        TenjiKeyResult r;
        // Both press and release are reported to the translator, the release with 0x80 added to
        // the scan code, and either may return a finished chord.
        m_Tenji.TranslateKeyMsg(static_cast<unsigned>(scan), &r);
        return ChordResult(r, text, caret, braille);
    }
    return 0;
}

// Releases of the editing keys handled on the press are claimed here, which also keeps their scan
// codes from the chord translator. Only a release that passes all these tests can finish a chord.
int CTavApp::OnDialogKeyUp(UINT key, LPARAM keyData, std::string& text, int& caret, int braille) {
    if (m_bPc98 && key == 0x19) key = VK_CONVERT;
    caret = std::clamp(caret, 0, Len(text));
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
    const bool plain = !shift && !ctrl && !alt;
    if (alt) {
        if (shift || ctrl) return 0;
        if (key == VK_INSERT) {
            Say(InsertName());
            DialogServices().ShowText(std::string("ﾍﾝｼｭｰ ﾓｰﾄﾞ  ") + InsertName(), 0, 0, 0);
            return kUsed;
        }
        if (key == VK_END) {
            char said[32], shown[48];
            // The column is counted in bytes from 1, so caret 0 is reported as 1.
            std::snprintf(said, sizeof said, "%dｶﾗﾑ", caret + 1);
            std::snprintf(shown, sizeof shown, "ｶｰｿﾙ ｲﾁ  %dｶﾗﾑ", caret + 1);
            Say(said);
            DialogServices().ShowText(shown, 0, 0, 0);
            return kUsed;
        }
        if (key == VK_HOME) {
            if (text.empty()) Beep();
            else Say(text);
            return kUsed;
        }
        return 0;
    }
    if (shift && ctrl) {
        if (key == VK_BACK || key == VK_TAB || key == VK_SPACE || key == VK_LEFT || key == VK_RIGHT || key == VK_DELETE)
            return kUsed;
    } else if (shift) {
        if (key == VK_BACK || key == VK_CONVERT || key == VK_SPACE || key == VK_DELETE) return kUsed;
    } else if (ctrl) {
        if (key == VK_LEFT || key == VK_RIGHT || key == VK_DELETE) return kUsed;
    } else {
        switch (key) {
        case VK_BACK: case VK_CONVERT: case VK_END: case VK_HOME: case VK_LEFT: case VK_RIGHT: case VK_INSERT:
        case VK_DELETE: return kUsed;
        default: break;
        }
    }
    if (key == VK_TAB || IsDialogMoveKey(key)) return 0;
    if (m_nDlgImeState == 2) return 0;
    if (IsRomajiMethod(m_nInputMode) && ((key >= 'A' && key <= 'Z') || key == 0xBC || key == 0xBD || key == 0xBE)) return 0;
    // The keypad key ends with its release. In mode 3 it goes on and may count as a braille key.
    if (m_bTenKey) {
        m_bTenKey = 0;
        if (m_nTenKeyMode != 3) return kUsed;
    }
    if (!plain || IsFullKeyMethod(m_nInputMode)) return IsKeypadOperator(key) ? kUsed : 0;
    const int scan = static_cast<int>((keyData >> 16) & 0xFF);
    if (!m_Tenji.IsBrailleKey(scan)) return 0;
    TenjiKeyResult r;
    // Adding 0x80 marks the release: scan code 0x1E is passed as 0x9E.
    m_Tenji.TranslateKeyMsg(static_cast<unsigned>(scan) + 0x80, &r);
    return ChordResult(r, text, caret, braille);
}

// Windows sends a character message as well for many keys that OnDialogKeyDown already dealt with.
// Those are answered with kUsed so that they are not entered twice; what remains is inserted by
// OnDialogNomalInput.
int CTavApp::OnDialogChar(UINT c, std::string& text, int& caret, int braille, int noVoice) {
    if (Held(VK_MENU) || Held(VK_CONTROL)) return 0;
    const bool shift = Held(VK_SHIFT);
    bool goOn = false;
    // A blank typed with Shift is held back, because that key press has its own meaning in
    // OnDialogKeyDown.
    if (c == ' ' && !shift) goOn = true;
    else if (IsFullDirectMethod(m_nInputMode) && c >= '!' && c != 0x7F) goOn = true;
    else if (c > 0xFF) goOn = true;
    else if (IsRomajiMethod(m_nInputMode) && c >= '!' && c < 0x7F && !CBrailleKeyTranslator::IsRomajiKey(static_cast<int>(c)))
        goOn = true;
    if (!goOn) return kUsed;
    return OnDialogNomalInput(c, text, caret, braille, !noVoice && Voice() ? 1 : 0);
}
