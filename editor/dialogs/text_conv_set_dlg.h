// The settings of the clipboard's text conversion, one dialog for kanji-kana
// text and one for kana text, each in the paste and the copy direction.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_KANJI_TEXT_CONV = 192;
inline constexpr UINT IDD_KANA_TEXT_CONV = 193;

struct CTextConvSetDlgValues {
    int m_iCharKind = 0;    // 192: 0 かな分かち書き, 1 六点漢字, 2 UJBCC
    int m_iEnglish = 0;     // 0 １級, 1 ２級, 2 情報処理
    int m_iStartLang = 0;   // 0 日本語, 1 英語
    int m_iAlnumWidth = 0;  // copy only: 0 半角, 1 全角
    int m_iKanaForm = 0;    // 193, copy only: 0 半角, 1 全角カタカナ, 2 全角ひらがな
};

// One radio group of the settings: its box, its buttons and the value.
struct ConvSetGroup {
    int number;           // 2 and up, in tab order
    char letter;          // access letter, upper case
    bool copyOnly;
    int box;
    const char* captionCopy;
    const char* captionPaste;
    const char* labelCopy;   // spoken and shown before the value
    const char* labelPaste;
    std::vector<int> radios;
    std::vector<const char*> shown;
    std::vector<const char*> spoken;
    int CTextConvSetDlgValues::*member;
};

class CTextConvSetDlg : public CVoicedDialog, public CTextConvSetDlgValues {
public:
    int m_bCopy = 1;  // 1 copy to the clipboard, 0 paste from it; set before DoModal

    void SpeakGuide() override;
    void SpeakFocus() override;

protected:
    CTextConvSetDlg(UINT templateId, CWnd* parent, const std::vector<ConvSetGroup>& groups);
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnFocusChanged(HWND from, HWND to) override;

    bool Active(const ConvSetGroup& g) const { return m_bCopy || !g.copyOnly; }
    const ConvSetGroup* GroupOf(HWND control) const;
    // The number of values the group cycles over.
    virtual int Choices(const ConvSetGroup& g) const { return static_cast<int>(g.radios.size()); }
    virtual void AfterChange(const ConvSetGroup&) {}
    virtual int FirstFocusId() const = 0;
    virtual void SetUpOwn() {}
    void UpdateAccessLetters();

    const std::vector<ConvSetGroup>& m_Groups;
    int m_iEnterGroup = 0;
};

class CKanjiTextConvSetDlg : public CTextConvSetDlg {
public:
    explicit CKanjiTextConvSetDlg(CWnd* parent = nullptr);
    int m_bUjbccAllowed = 0;  // the UJBCC choice is offered; set by the caller

    // English options only apply to kana braille with word division.
    void EnableOptions(int kind);

protected:
    int Choices(const ConvSetGroup& g) const override;
    void AfterChange(const ConvSetGroup& g) override;
    int FirstFocusId() const override;
    void SetUpOwn() override;
};

class CKanaTextConvSetDlg : public CTextConvSetDlg {
public:
    explicit CKanaTextConvSetDlg(CWnd* parent = nullptr);

protected:
    int FirstFocusId() const override { return 1042; }
};

// The four commands' use: reads the stored record of the direction (group 0
// paste, 1 copy) and kind (0 kanji-kana, 1 kana), runs the dialog and, on
// OK, writes the fields it shows back into the same record. Returns the
// dialog's result.
int EditTextConvSettings(CWnd* parent, int copy, int kana, int ujbccAllowed);
