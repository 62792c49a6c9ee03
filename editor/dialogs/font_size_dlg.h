// The point size of the editing surface's fonts, with a preview of the kana
// text font and the braille font at the typed size.
#pragma once

#include <string>

#include "editor/dialogs/voiced_dialog.h"

inline constexpr UINT IDD_FONT_SIZE = 175;

class CFontSizeDlg : public CVoicedDialog {
public:
    explicit CFontSizeDlg(CWnd* parent = nullptr);

    static constexpr int kMinSize = 10;
    static constexpr int kMaxSize = 144;

    // The editor's font size in; after IDOK the chosen one (10 to 144).
    long m_lSize = 0;

    void SpeakFocus() override;
    void OnPaint();
    void OnDefault();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void SetUpDialog() override;
    CWnd* FirstFocus() override;
    void OnOK() override;
    std::string FieldGuide(const VoicedField& field, const std::string& value) override;
    std::string FieldDisplay(const VoicedField& field, const std::string& value) override;
    void StoreField(const VoicedField& field, const std::string& text) override;

private:
    void RedrawPreview();

    std::string m_strSize;
    RECT m_rctKana{};
    RECT m_rctBraille{};

    DECLARE_MESSAGE_MAP()
};
