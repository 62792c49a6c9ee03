// One page of the word and short-sentence dictionary as a list of 44 slots,
// for calling a word or sentence up or choosing where to register one.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_WORD_CALL = 139;

class CWordCallDlg : public CVoicedDialog {
public:
    explicit CWordCallDlg(CWnd* parent = nullptr);

    static constexpr int kSlots = 44;

    // Set by the caller before DoModal.
    int m_iKind = 0;         // 0 words (6 pages), 1 short sentences (2 pages)
    int m_iMode = 0;         // 0 call-up, 1 choosing a registration position
    int m_iCellWidth = 12;   // pixel size of one braille cell (the view's)
    int m_iCellHeight = 12;  // also the height of a list row
    // The page shown (0-5, 0-1 for short sentences); a caller may preset it.
    // After IDOK: m_iPage and m_iSlot name the chosen slot, m_strWord holds
    // its text (empty for an empty slot: nothing chosen in call-up mode).
    int m_iPage = 0;
    int m_iSlot = 0;
    std::string m_strWord;

    // Loads a page's 44 texts when it differs from the shown one.
    void SetPage(int page);
    // Selects a slot and ends the dialog as OK; a slot past the last does nothing.
    void ChooseSlot(int slot);

    void SpeakGuide() override;
    void SpeakFocus() override;

    LRESULT OnWordPinDots(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnPage1() { ClickPage(0); }
    void OnPage2() { ClickPage(1); }
    void OnPage3() { ClickPage(2); }
    void OnPage4() { ClickPage(3); }
    void OnPage5() { ClickPage(4); }
    void OnPage6() { ClickPage(5); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnFocusChanged(HWND from, HWND to) override;
    bool AccessLetter(int letter) override;

private:
    int Pages() const { return m_iKind == 1 ? 2 : 6; }
    bool ListFocused() const;
    bool ListKey(MSG* msg);
    bool OtherKey(MSG* msg);
    void MoveSelection(int top, int row);
    void ClickPage(int page);
    void LoadPage(int page);
    void UpdateRows();
    void SpeakSlot();
    void ChooseKana(int kana);
    void ShiftText(int step);
    int Columns() const;
    void FocusPageButton(int page);
    void RepaintList();
    void UpdateScrollBars();

    int m_iAnnounce = 0;  // 0 nothing first, 1 the dialog's name and page, 2 the page
    RECT m_rctLabels{};
    RECT m_rctTexts{};
    std::string m_strSlots[kSlots];
    int m_iRow = 0;
    int m_iRows = 0;
    int m_iTop = 0;
    int m_iShift = 0;
    int m_iLoadedPage = -1;

    DECLARE_MESSAGE_MAP()
};
