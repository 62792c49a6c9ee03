// The convention every voiced dialog follows: it takes the braille display
// while it is open, switches the input modes to what it needs and puts them
// back, speaks and shows the focused control, and lets the six-key keyboard
// and the display's keys work its controls and type into its fields.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/dialog_services.h"
#include "platform/afx/dialog.h"
#include "platform/afx/msgmap.h"

// One edit field of a field dialog.
struct VoicedField {
    int id = 0;
    char letter = 0;          // access letter, upper case
    int offset = 0;           // display cell of the value's first character
    int routingOffset = 0;    // routed cell that puts the caret at the value's start
    int limit = 0;            // dialog field length limit
    int charMode = -1;        // character-mode code in the field; -1 leaves it
    // The test a changed text must pass; none accepts every text.
    std::function<bool(const std::string&)> accept;
};

// A control reached by an access letter, with the reading of its caption
// (choice controls only; fields are voiced by their dialog).
struct VoicedControl {
    int id = 0;
    char letter = 0;
    const char* reading = "";
};

class CVoicedDialog : public CDialog {
public:
    CVoicedDialog(UINT templateId, CWnd* parent);
    ~CVoicedDialog() override;

    std::string m_strTitleReading;

    // The shared handlers of the display's messages.
    LRESULT OnCommunication(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnPinDots(WPARAM wParam, LPARAM lParam);

    // Builds and speaks the focused control's text, then shows it.
    virtual void SpeakGuide();
    virtual void SpeakFocus();

    // The input-mode bar's window while the dialog shows it, else null.
    HWND ModeBarWindow() const;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;
    int OnCreate(CREATESTRUCT* cs);
    void OnDestroy();

    // ---- what each dialog gives
    // Its own set-up between the mode switches (title, labels, texts).
    virtual void SetUpDialog() {}
    // The control that gets the focus first; null leaves the dialog
    // manager's choice (then the first message's focus check voices it).
    virtual CWnd* FirstFocus() { return nullptr; }
    // The spoken and displayed text of the focused field (choice controls
    // are voiced from m_Controls).
    virtual std::string FieldGuide(const VoicedField& field, const std::string& value);
    virtual std::string FieldDisplay(const VoicedField& field, const std::string& value);
    // After the input method was switched off for the fields: a field that
    // has an input method of its own is joined to it again here.
    virtual void JoinImeFields() {}
    // Modes of its own saved when the dialog opens (after the input method
    // and keypad mode) and put back when it closes (after the character mode).
    virtual void SaveExtraModes() {}
    virtual void RestoreExtraModes() {}
    // Called at every pre-translated message before the keys are looked at.
    virtual void OnEveryMessage();
    // The focus moved to another control (before it is voiced).
    virtual void OnFocusChanged(HWND from, HWND to);
    // Routing key in a field: the caret index for a routed cell, -1 to refuse.
    virtual int RoutedIndex(const VoicedField& field, const std::string& text, int cell);
    // What received display bytes add to the field's selection.
    virtual int ReceiveOffset(const VoicedField& field, const std::string&) { return field.offset; }
    // A field key that changed the text; store it in the member.
    virtual void StoreField(const VoicedField& field, const std::string& text);

    // ---- helpers for the dialogs
    const VoicedField* FieldOf(HWND control) const;
    const VoicedField* FocusedField() const;
    std::string FieldText(int id) const;
    void SetFieldText(int id, const std::string& text);
    void SelectAll(int id);
    // A warning box with the spoken and braille texts; afterwards the field
    // gets the focus with its text selected and is voiced again.
    void Warn(const std::string& spoken, const std::string& braille, const char* text, const char* caption,
              int fieldId);
    void VoiceFocus();
    void UpdateBar();
    void SetAccessFocus(int id);
    // A letter (or digit) typed as an access letter; false when no control has it.
    virtual bool AccessLetter(int letter);

    // ---- the shape of the dialog
    bool m_bFieldDialog = false;
    bool m_bSaveInsert = true;       // field dialogs save and set overwrite
    bool m_bSwitchFullKey = true;    // romaji and full-key commands run in full key direct
    // The input method and keypad mode stay as the editor has them, while the
    // dialog is open and after it closes (a method chosen in it stays).
    bool m_bKeepMethodAndKeypad = false;
    // Set by the set-up when the dialog cannot open: it ends as cancelled.
    bool m_bCancelAtStart = false;
    bool m_bClearQuoteAlways = false;
    std::vector<VoicedField> m_Fields;
    std::vector<VoicedControl> m_Controls;
    int m_iFirstCharMode = 5;        // code in force after the set-up; -1 leaves it
    bool m_bCharModeSaved = false;   // SaveExtraModes saved the character mode
    bool m_bBarCharModeOff = false;  // the bar's character-mode list stays disabled too
    bool m_bBarOnInit = false;       // the bar is made at the start, not on WM_CREATE
    bool m_bSelectFirstField = true; // the first field opens with its text selected

    std::unique_ptr<CDialogModeBar> m_InputModeBar;
    HWND m_pPrevClient = nullptr;
    int m_iSaveInputMethod = 0;
    int m_iSaveKeypadMode = 0;
    int m_iSaveInputChars = 0;
    int m_iSaveCharMode = 0;
    int m_iSaveInsertMode = 1;
    int m_bAltUp = 1;
    int m_iFirstVoice = 0;
    HWND m_pFocus = nullptr;
    int m_bQuiet = 1;
    bool m_bInited = false;

private:
    bool FieldKey(MSG* msg, const VoicedField& field);
    bool ModeKeys(MSG* msg);
    bool BrailleKey(MSG* msg);
    void TypeIntoField(const VoicedField& field, const std::string& chars);
    bool CreateModeBar();
    // Modes noted for the bar update.
    int m_nNoteMethod = 0, m_nNoteChars = 0, m_nNoteCharMode = 0;

    DECLARE_MESSAGE_MAP()
};
