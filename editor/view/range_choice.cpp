// The choice dialogs of the range commands; those without a dialog of their
// own are asked through the spoken command menu: each choice is read, shown
// on the display and taken by its key letter, as the menus are.
#include "editor/view/range_choice.h"

#include <string>
#include <vector>

#include "editor/dialogs/command_menu_dlg.h"
#include "editor/dialogs/process_range_dlg.h"
#include "editor/dialogs/toc_method_dlg.h"

namespace {

RangeChooser& Chooser() {
    static RangeChooser chooser;
    return chooser;
}

struct Choice {
    const char* label;
    const char* speech;
};

std::vector<Choice> ChoicesOf(RangeDialog dialog) {
    switch (dialog) {
    case RangeDialog::kCopyUnit:
        return {{"行単位(&L)", "l  ｷﾞｮｰ ﾀﾝｲ"}, {"頁単位(&P)", "p  ﾍﾟｰｼﾞ ﾀﾝｲ"}, {"文字単位(&C)", "c  ﾓｼﾞ ﾀﾝｲ"}};
    case RangeDialog::kDeleteUnit:
        return {{"行削除(&L)", "l  ｷﾞｮｰ ｻｸｼﾞｮ"},       {"次の改行まで(&R)", "r  ﾂｷﾞﾉ ｶｲｷﾞｮｰ ﾏﾃﾞ"},
                {"次の句点まで(&K)", "k  ﾂｷﾞﾉ ｸﾃﾝ ﾏﾃﾞ"}, {"次の句読点まで(&T)", "t  ﾂｷﾞﾉ ｸﾄｰﾃﾝ ﾏﾃﾞ"},
                {"段落削除(&B)", "b  ﾀﾞﾝﾗｸ ｻｸｼﾞｮ"},     {"範囲指定(&C)", "c  ﾊﾝｲ ｼﾃｲ"},
                {"頁削除(&P)", "p  ﾍﾟｰｼﾞ ｻｸｼﾞｮ"},       {"全文削除(&A)", "a  ｾﾞﾝﾌﾞﾝ ｻｸｼﾞｮ"},
                {"行末削除(&E)", "e  ｷﾞｮｰﾏﾂ ｻｸｼﾞｮ"}};
    case RangeDialog::kExchangeUnit:
        return {{"全文(&A)", "a  ｾﾞﾝﾌﾞﾝ"}, {"頁単位(&P)", "p  ﾍﾟｰｼﾞ ﾀﾝｲ"}, {"行単位(&L)", "l  ｷﾞｮｰ ﾀﾝｲ"}};
    case RangeDialog::kProcessRange:
        return {{"カーソル以降(&A)", "a  ｶｰｿﾙ ｲｺｰ"}, {"範囲指定(&R)", "r  ﾊﾝｲ ｼﾃｲ"}};
    case RangeDialog::kTocMethod:
        return {{"自動解析(&A)", "a  ｼﾞﾄﾞｰ ｶｲｾｷ"}, {"見出し設定行(&M)", "m  ﾐﾀﾞｼ ｾｯﾃｲ ｷﾞｮｰ"}};
    }
    return {};
}

}  // namespace

void SetRangeChooser(RangeChooser chooser) { Chooser() = std::move(chooser); }

int ChooseForRange(CWnd* parent, RangeDialog dialog, const char* caption, const char* spoken) {
    if (Chooser()) return Chooser()(dialog, caption, spoken);
    if (dialog == RangeDialog::kProcessRange) {
        CProcessRangeDlg range(parent);
        range.m_bToc = caption && std::string(caption) == "目次作成" ? 1 : 0;
        return range.DoModal() == IDOK ? range.m_iRange : -1;
    }
    if (dialog == RangeDialog::kTocMethod) {
        CTocMethodDlg method(parent);
        return method.DoModal() == IDOK ? method.m_iMethod : -1;
    }
    // The unit and deletion dialogs are asked through the spoken menu.
    const std::vector<Choice> choices = ChoicesOf(dialog);
    std::vector<CommandMenuItem> items(choices.size());
    for (std::size_t i = 0; i < choices.size(); ++i)
        SetCommandMenuItem(items[i], static_cast<int>(i), choices[i].label, choices[i].speech);
    CCommandMenuDlg menu(parent);
    menu.m_strCaption = caption ? caption : "";
    menu.m_strTitleReading = spoken ? spoken : "";
    menu.m_pItems = items.data();
    menu.m_iItems = static_cast<int>(items.size());
    menu.m_iRows = static_cast<int>(items.size());
    menu.m_iCols = 1;
    menu.m_iSelect = 0;
    if (menu.DoModal() != IDOK) return -1;
    return menu.m_iSelect;
}
