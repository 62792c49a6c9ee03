// Voicing of the input method in the file-name field: each typed letter or
// kana, the syllable under the cursor, the clause chosen for conversion, the
// committed text, the input method's mode changes and the digits of a
// character-code entry are spoken, and the composition is shown on the
// braille display.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/types.h"
#include "platform/win/imm.h"
#include "platform/win/types.h"

// What a composition message reports (its lParam).
namespace gcs {
inline constexpr DWORD kCompStr = GCS_COMPSTR;
inline constexpr DWORD kCompAttr = GCS_COMPATTR;
inline constexpr DWORD kCursorPos = GCS_CURSORPOS;
inline constexpr DWORD kResultStr = GCS_RESULTSTR;
}  // namespace gcs

// Notification codes (the low four bits of WM_IME_NOTIFY's wParam).
namespace imn {
inline constexpr int kConversionMode = 6;
inline constexpr int kSentenceMode = 7;
inline constexpr int kOpenStatus = 8;
inline constexpr int kGuideLine = 13;
}  // namespace imn

// Conversion-mode bits.
namespace ime_cmode {
inline constexpr DWORD kRoman = 0x0010;
inline constexpr DWORD kCharCode = 0x0020;
inline constexpr DWORD kNoConversion = 0x0100;
inline constexpr DWORD kSymbol = 0x0400;
}  // namespace ime_cmode

// The display-refresh pair the voicing posts to the dialog as WM_PIN_CHAR.
inline constexpr WPARAM kImeRefreshPair = 0x7777;

// Class of the Shift-JIS character at `text` (-1 at the end of the text).
// Without the double-byte tests every double-byte character is class 5.
int ClassifyImeChar(const char* text, bool doubleByte = true);
// Bytes after the first full-width kana of `text` that belong to its syllable.
int KanaSyllableTail(const char* text);
// Whether two half-width kana make one syllable; `mark` is the first one's
// voicing mark (0 none, 1 "ﾞ", 2 "ﾟ").
bool IsHalfKanaSyllable(BYTE first, BYTE second, int mark);
// Shift-JIS code of a JIS X 0208 position ku * 100 + ten; 0 outside.
WORD KutenToSjis(int number);
// Value of exactly four hexadecimal digits; 0 for any other text.
int HexCodeToInt(const std::string& text);

// What the voicing reads of the input method bound to the field.
class CImeReader {
public:
    virtual ~CImeReader() = default;
    virtual std::string ResultString() = 0;
    virtual std::string CompositionString() = 0;
    // One attribute byte a composition byte: 0 input, 1 target converted,
    // 2 converted, 3 target not converted.
    virtual std::string CompositionAttributes() = 0;
    virtual int CursorPosition() = 0;
    virtual bool ConversionStatus(DWORD* conversion, DWORD* sentence) = 0;
    virtual bool OpenStatus() = 0;
    virtual std::string GuideLine() = 0;
    // Joins the field to the context again after the dialog switched the
    // input method off for its fields.
    virtual void Join() {}
    // Closes the input method when it is open and releases the context.
    virtual void Close() = 0;
};

// A reader over the editor's input-method binding, holding the context of
// `field`: the composition, its attributes and cursor and the committed text
// are the ones the window system holds for the field (the desktop's input
// method puts them there); the open status is the field's, and the
// conversion status follows it.
std::unique_ptr<CImeReader> MakeImeBindingReader(HWND field);

class CImeVoicing {
public:
    // `dialog` receives the posted refresh and notifications; `showMethod`
    // puts a method on the dialog's input-mode bar.
    CImeVoicing(CImeReader& reader, HWND dialog, std::function<void(int)> showMethod);

    void OnImeStartEnd(bool isEnd);
    void SpeakImeComposition(DWORD flags);
    void SpeakImeNotify(int code);
    // For any other message in the field: a changed open status is posted
    // to the dialog as a notification.
    void CheckOpenStatus(bool dialogEnabled);

    // Entry states of the clause start.
    static constexpr int kIdle = -1;
    static constexpr int kCodeEntry = -3;
    static constexpr int kSymbolEntry = -4;

    int m_nClauseStart = kIdle;
    int m_nClauseEnd = kIdle;
    std::string m_strLastComposition;
    int m_nCodeKind = -1;
    int m_bOpen = 0;
    DWORD m_dwConversion = 0;
    DWORD m_dwSentence = 0;

private:
    bool InEntry() const { return m_nClauseStart == kCodeEntry || m_nClauseStart == kSymbolEntry; }
    void LeaveEntry();
    std::string ChangedText(const std::string& text, int cursor, int* where) const;
    void EchoTyping(std::string text, const std::string& composition, int where);
    void ReadClause(const std::string& clause);
    void GuideLine();

    CImeReader& m_Reader;
    HWND m_hDialog;
    std::function<void(int)> m_ShowMethod;
};
