// The choice dialogs of the range commands: the unit of a copy, move or
// conversion, the kind of deletion, from the cursor or a range, the contents
// method.
#include "editor/view/range_choice.h"

#include <string>

#include "editor/dialogs/process_range_dlg.h"
#include "editor/dialogs/toc_method_dlg.h"
#include "editor/dialogs/unit_dlgs.h"

namespace {

RangeChooser& Chooser() {
    static RangeChooser chooser;
    return chooser;
}

}  // namespace

void SetRangeChooser(RangeChooser chooser) { Chooser() = std::move(chooser); }

int ChooseForRange(CWnd* parent, RangeDialog dialog, const char* caption, const char* spoken) {
    if (Chooser()) return Chooser()(dialog, caption, spoken);
    switch (dialog) {
    case RangeDialog::kProcessRange: {
        CProcessRangeDlg range(parent);
        range.m_bToc = caption && std::string(caption) == "目次作成" ? 1 : 0;
        return range.DoModal() == IDOK ? range.m_iRange : -1;
    }
    case RangeDialog::kTocMethod: {
        CTocMethodDlg method(parent);
        return method.DoModal() == IDOK ? method.m_iMethod : -1;
    }
    case RangeDialog::kCopyUnit: {
        CCopyUnitDlg unit(parent);
        unit.m_strTitle = caption ? caption : "";
        unit.m_strTitleReading = spoken ? spoken : "";
        return unit.DoModal() == IDOK ? unit.m_iUnit : -1;
    }
    case RangeDialog::kDeleteUnit: {
        // Its title and reading are its own.
        CDeleteUnitDlg unit(parent);
        return unit.DoModal() == IDOK ? unit.m_iUnit : -1;
    }
    case RangeDialog::kExchangeUnit: {
        CExchangeUnitDlg unit(parent);
        unit.m_strTitle = caption ? caption : "";
        unit.m_strTitleReading = spoken ? spoken : "";
        return unit.DoModal() == IDOK ? unit.m_iUnit : -1;
    }
    }
    return -1;
}
