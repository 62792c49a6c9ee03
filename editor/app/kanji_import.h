// What the kanji-kana text import needs of the windows around it: the
// progress popup, the main frame's input state, and the error box.
#pragma once

#include <string>

#include "platform/win/types.h"

class CImportUi {
public:
    virtual ~CImportUi() = default;
    // The progress popup; false when it could not be created.
    virtual bool CreateProgress() { return false; }
    virtual void SetProgressTexts(const std::string& first, const std::string& second, bool abortEnabled) {
        (void)first, (void)second, (void)abortEnabled;
    }
    virtual void DestroyProgress() {}
    // The main frame's current input characters and input method.
    virtual int InputChars() { return 1; }
    virtual int InputMethod() { return 0; }
    virtual void ShowErrorBox(const std::string& text, const std::string& caption) { (void)text, (void)caption; }
    virtual void FocusMainWindow() {}
    // The application's message pre-translation; true when it took the message.
    virtual bool PreTranslate(MSG* msg) { (void)msg; return false; }
};

// Break strings after which an over-long text line is cut, in order of preference
// on equal positions.
extern const char* const kImportBreakStrings[27];
