// What the voiced dialogs need of the rest of the editor: speech, beeps, the
// braille display, the input-mode setters of the main frame and the input-mode
// bar. The dialogs reach them through one replaceable object, so that a test
// can record every spoken text and every display line, and so that the main
// frame can hand in its own mode setters and bar once it has them.
#pragma once

#include <memory>
#include <string>

#include "platform/core/types.h"
#include "platform/win/types.h"

class CWnd;
class CImeReader;

// The input-mode bar a voiced dialog shows beside itself.
class CDialogModeBar {
public:
    virtual ~CDialogModeBar() = default;
    // Follow flags: while 0, that list stays disabled.
    int m_bInputCharsFollow = 1;
    int m_bCharModeFollow = 1;
    // Creates the bar as a child of the dialog; false when it cannot be made.
    virtual bool Create(CWnd* dialog) = 0;
    virtual void Destroy() = 0;
    virtual void SetInputMethod(int method) = 0;
    virtual void SetInputChars(int index) = 0;
    virtual void SetCharMode(int code) = 0;
    // The bar's window while it exists, else null.
    virtual HWND Window() const { return nullptr; }
};

class CDialogServices {
public:
    virtual ~CDialogServices() = default;

    // ---- speech (only called when the program voices dialogs)
    // Half-width katakana and ASCII; other bytes are not spoken.
    virtual void Speak(const std::string& text, int mustHear);
    // Mixed text (paths, names in kanji): letters by name when asked, digit
    // runs as whole numbers, handed to the engine as they are when `raw` is
    // set, else read by the program's own number reading; double-byte
    // characters reach the engine unchanged.
    virtual void SpeakMixed(const std::string& text, int letterNames, int raw = 0);
    // A line of braille cells (and kana), the cells read as kana.
    virtual void SpeakLine(const std::string& cells, int mustHear);
    virtual void SpeakChar(BYTE c);
    // A text of kana with letters and numbers in it (numbers read as values).
    virtual void SpeakMixed(const std::string& text);
    // Detailed reading; true when the character was read in detail.
    virtual bool SpeakCharDetail(BYTE c);
    // Description of the first character of `text` (mode 0 in fields).
    virtual void DescribeChar(int mode, const std::string& text);
    virtual void Stop();
    virtual void SetBatch(int on);
    virtual void SuppressReader(BOOL on);
    virtual void PlayBeep(int index, int wait);
    // The engine's pitch byte: pitch in the high four bits, volume in the low.
    virtual BYTE GetPitch();
    virtual void SetPitch(BYTE pitch);

    // ---- braille display
    virtual void ShowText(const std::string& text, int from, int to, int mode);
    // Blanks the display.
    virtual void ClearDisplay();
    virtual HWND SetClient(HWND wnd);
    virtual void AddClient(HWND wnd);
    virtual void RemoveClient(HWND wnd, BOOL clearFirst);
    virtual void OnReceive(BYTE byte, int from, int to);

    // ---- input methods of the edit controls
    virtual void SwitchImeOff(HWND control);

    // ---- mode setters of the application and the main frame
    virtual void ChangeInputMode(int updateBar);
    virtual void ChangeTenjiInpChar();
    virtual void ChangeDispChar();
    // Selects the method in the main frame's list; when it differs from the
    // current one, speaks what changed (when asked) and switches to it.
    virtual void SetInputMethod(int method, int enableLists, int speak);
    virtual void SetInputChars(int index, int speak);

    // ---- the input-mode bar; null when the program has none
    virtual std::unique_ptr<CDialogModeBar> MakeModeBar();
    // The input method bound to a dialog's field (its own binding).
    virtual std::unique_ptr<CImeReader> MakeImeReader(HWND field);
};

// The services in force; the default ones reach the application object.
CDialogServices& DialogServices();
// Replaces them (null: the default ones again). The caller keeps ownership.
void SetDialogServices(CDialogServices* services);

// Character-mode codes and the letter state that goes with each (the bar's
// choice and the dialogs' restore set them the same way).
namespace char_mode {
constexpr int kKana = 0;
constexpr int kNumbers = 1;
constexpr int kLower = 4;
constexpr int kCapitals = 5;
}  // namespace char_mode
int CurrentCharMode();
void SetCharModeWithLetters(int code);
// The dialog-letter flag of the mode word.
bool DialogLetters();
void SetDialogLetters(bool on);
// The input method family (0 Perkins, 1 light brailler, 2 full key).
int InputFamily();
