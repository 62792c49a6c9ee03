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

// A unit dialog with the command's title and reading: the unit chosen, or
// -1 when it was cancelled.
template <class UnitDialog>
int UnitOf(CWnd* parent, const char* caption, const char* spoken) {
    UnitDialog unit(parent);
    unit.m_strTitle = caption ? caption : "";
    unit.m_strTitleReading = spoken ? spoken : "";
    return unit.DoModal() == IDOK ? unit.m_iUnit : -1;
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
    case RangeDialog::kCopyUnit:
        return UnitOf<CCopyUnitDlg>(parent, caption, spoken);
    case RangeDialog::kDeleteUnit: {
        // Its title and reading are its own.
        CDeleteUnitDlg unit(parent);
        return unit.DoModal() == IDOK ? unit.m_iUnit : -1;
    }
    case RangeDialog::kExchangeUnit:
        return UnitOf<CExchangeUnitDlg>(parent, caption, spoken);
    }
    return -1;
}
