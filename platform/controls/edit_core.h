// The text editing of an edit field, shared with the edit part of a drop-down
// combo box: Shift-JIS text in byte positions (a position never falls inside
// a double-byte character), a selection from an anchor to the caret, the
// length limit, and the keys and characters that edit.
#pragma once

#include <string>

#include "platform/controls/control_base.h"
#include "platform/gdi/gdi.h"

namespace plat::ctl::internal {

class EditCore {
  public:
    // What a key or character did.
    struct Result {
        bool handled = false;
        bool changed = false;
        bool refused = false;  // beep: over the limit, read-only, not a digit
        bool full = false;     // the limit stopped a character
    };

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);  // selection goes to the start
    std::size_t Start() const { return std::min(anchor_, caret_); }
    std::size_t End() const { return std::max(anchor_, caret_); }
    std::size_t Caret() const { return caret_; }
    // EM_SETSEL semantics: -1 as start removes the selection, -1 (or past the
    // end) as end means the end of the text.
    void SetSel(long start, long end);
    // Replaces the selection, cutting what would pass the limit; the caret
    // ends after the new text. Returns whether the text changed.
    bool ReplaceSel(const std::string& with, bool* cut = nullptr);

    std::size_t Limit() const { return limit_; }
    void SetLimit(std::size_t limit);

    bool multiline = false;
    bool readOnly = false;
    bool numbersOnly = false;
    int letterCase = 0;  // 1 upper, -1 lower

    Result Key(BYTE vk, bool shift, bool ctrl);
    Result Char(unsigned ch);

    // Lines of a multi-line text (separated by CR LF).
    int LineCount() const;
    int LineFromChar(std::size_t pos) const;
    std::size_t LineIndex(int line) const;  // npos past the last line
    std::size_t LineLength(int line) const;
    std::string Line(int line) const;

    // The first visible character (single line) or line (multi-line), moved
    // so that the caret is in view of `columns` characters or `rows` lines.
    std::size_t first = 0;
    void ScrollCaret(int columns, int rows);

  private:
    // A key's row: the key, the modifiers that must be held for the row to
    // serve (others may be held too), and what it does; the first row that
    // serves a key is taken. `extend` is Shift.
    static constexpr unsigned kCtrlHeld = 1;
    struct KeyBinding {
        BYTE key;
        unsigned state;
        void (EditCore::*function)(bool extend, Result& r);
    };
    static const KeyBinding kKeyBindings[];

    void CharLeft(bool extend, Result& r);
    void CharRight(bool extend, Result& r);
    void ToTextStart(bool extend, Result& r);
    void ToLineStart(bool extend, Result& r);
    void ToTextEnd(bool extend, Result& r);
    void ToLineEnd(bool extend, Result& r);
    void LineUp(bool extend, Result& r);
    void LineDown(bool extend, Result& r);
    void MoveLines(int step, bool extend, Result& r);
    void DeleteNext(bool extend, Result& r);
    void DeleteBack(Result& r);
    void Type(const std::string& add, Result& r);

    void MoveCaret(std::size_t to, bool extend);
    std::size_t LineEnd(std::size_t pos) const;
    std::size_t LineStart(std::size_t pos) const;

    std::string text_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::size_t limit_ = 30000;
    int pendingLead_ = -1;  // first byte of a double-byte character typed
};

// Draws the visible lines of `core` into `area` (its top-left corner is where
// the first visible character starts), with the selection in the highlight
// colours when `showSelection`; a password field shows '*' for each byte.
void PaintEditText(HDC dc, const EditCore& core, const RECT& area, bool showSelection,
                   bool password, int ink);

}  // namespace plat::ctl::internal
