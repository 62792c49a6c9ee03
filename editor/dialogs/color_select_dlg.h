// One of sixteen standard colours for the view's colour commands (character
// colours of the line kinds, background, cell-grid guide).
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"
#include "platform/gdi/gdi.h"

inline constexpr UINT IDD_COLOR_SELECT = 133;

class CColorSelectDlg : public CVoicedDialog {
public:
    explicit CColorSelectDlg(CWnd* parent = nullptr);

    static constexpr int kColors = 16;
    static const COLORREF kTable[kColors];

    // Set by the caller: the window title and its reading (m_strTitleReading).
    std::string m_strTitle;
    // The caller's current colour in, the chosen colour out.
    COLORREF m_crColor = 0;

    void SpeakGuide() override {}
    void SpeakFocus() override;

    void OnPaint();
    void OnOther();
    void OnLButtonDown(UINT flags, CPoint point);
    LRESULT OnColorDestroy(WPARAM wParam, LPARAM lParam);
    // The display's messages, dropped while the colour chooser is open.
    LRESULT OnColorCommunication(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorPinKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorPinChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorPinDots(WPARAM wParam, LPARAM lParam);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;

private:
    RECT SwatchRect(int index) const;

    COLORREF m_crOther = 0;
    int m_iRadio = 0;  // -1 for the other colour
    bool m_bOpen = false;
    int m_bCommonDialog = 0;  // 1 while the colour chooser is open

    DECLARE_MESSAGE_MAP()
};
