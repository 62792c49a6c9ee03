// The four condition dialogs of a conversion, each serving several pairs of
// formats by hiding groups of controls and closing the gaps, and the
// program's ConditionDialogs that runs them.
#pragma once

#include <initializer_list>
#include <memory>

#include "converter/app/lom_voice.h"
#include "converter/conditions.h"

namespace lom {

inline constexpr UINT IDD_BRL2BRL = 140;
inline constexpr UINT IDD_BRL2KANA = 141;
inline constexpr UINT IDD_NOBRL2BRL = 147;
inline constexpr UINT IDD_BRL2KANJI = 161;

void RegisterConditionLayouts();

// The shared part: hiding bands of controls and moving the rest up.
class CConditionDlg : public CLomDialog {
  public:
    using CLomDialog::CLomDialog;

  protected:
    // Hides the controls and moves every visible control below them up by
    // the height of their band; the dialog gets shorter by as much.
    void HideBand(std::initializer_list<int> ids);
    void Enable(std::initializer_list<int> ids, bool on);
    void Show(int id, bool on);
    // The page range check of the OK; false after the refusal was shown.
    bool CheckPages(std::string& firstText, std::string& lastText);
    // The fold rows check; false after the refusal was shown.
    bool CheckFoldRows(const std::string& text, int lines, bool pageNumbers, std::uint8_t rows[10]);
    void Refuse(const FieldError& error);
};

class CBrl2BrlDlg : public CConditionDlg {
  public:
    explicit CBrl2BrlDlg(CWnd* parent = nullptr);
    Brl2BrlMembers m;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnFoldNone();
    void OnFoldSome();
    DECLARE_MESSAGE_MAP()
};

class CBrl2KanaDlg : public CConditionDlg {
  public:
    explicit CBrl2KanaDlg(CWnd* parent = nullptr);
    Brl2KanaMembers m;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};

class CBrl2KanjiDlg : public CConditionDlg {
  public:
    explicit CBrl2KanjiDlg(CWnd* parent = nullptr);
    Brl2KanjiMembers m;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnKind();
    void OnUjbcc();
    DECLARE_MESSAGE_MAP()
};

class CNoBrl2BrlDlg : public CConditionDlg {
  public:
    explicit CNoBrl2BrlDlg(CWnd* parent = nullptr);
    NoBrl2BrlMembers m;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnFoldNone();
    void OnFoldSome();
    void OnPageNumbers();
    void OnNoPageNumbers();
    DECLARE_MESSAGE_MAP()
};

// The dialogs run modally over `parent`.
std::unique_ptr<ConditionDialogs> MakeConditionDialogs(CWnd* parent);

}  // namespace lom
