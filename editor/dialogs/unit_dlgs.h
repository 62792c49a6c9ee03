// The unit dialogs of the editing commands: copy and move (lines, pages or
// text), delete (nine units) and the braille, kana and English conversions
// (whole document, pages or lines). One family of choice dialogs: a group of
// radio buttons worked by access letters, whose arrow keys wrap around the
// group's ends.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_COPY_UNIT = 145;
inline constexpr UINT IDD_DELETE_UNIT = 146;
inline constexpr UINT IDD_EXCHANGE_UNIT = 148;

// One radio of a unit dialog; its position is its unit.
struct UnitChoice {
    int id;
    const char* caption;
    char letter;
    const char* reading;
};

class CUnitDlg : public CVoicedDialog {
public:
    // The unit chosen: the radio focused or chosen by letter last (the result).
    int m_iUnit = 0;

protected:
    CUnitDlg(UINT templateId, CWnd* parent, const UnitChoice* choices, int count);
    void DoDataExchange(CDataExchange* dx) override;
    CWnd* FirstFocus() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void SpeakGuide() override;

    const UnitChoice* m_pChoices;
    int m_iChoices;
};

// Copy and move: 0 lines, 1 pages, 2 text. The caller sets the title and its
// reading ("複写"/"ﾌｸｼｬ" or "移動"/"ｲﾄﾞｰ").
class CCopyUnitDlg : public CUnitDlg {
public:
    explicit CCopyUnitDlg(CWnd* parent = nullptr);
    std::string m_strTitle;

protected:
    void SetUpDialog() override;
};

// Delete: 0 line, 1 to the next line end, 2 to the next full stop, 3 to the
// next full stop or comma, 4 paragraph, 5 marked range, 6 page, 7 the whole
// document, 8 to the end of the line.
class CDeleteUnitDlg : public CUnitDlg {
public:
    explicit CDeleteUnitDlg(CWnd* parent = nullptr);
};

// Conversions: 0 the whole document, 1 pages, 2 lines. The caller sets the
// title and its reading ("点字変換"/"ﾃﾝｼﾞ ﾍﾝｶﾝ" and the kana and English forms).
class CExchangeUnitDlg : public CUnitDlg {
public:
    explicit CExchangeUnitDlg(CWnd* parent = nullptr);
    std::string m_strTitle;

protected:
    void SetUpDialog() override;
};
