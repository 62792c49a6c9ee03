// The indent and page-format dialogs handed to the view's format commands.
#include "editor/app/format_dialogs_run.h"

#include <algorithm>
#include <iterator>

#include "editor/dialogs/indent_dlg.h"
#include "editor/dialogs/page_format_dlg.h"
#include "platform/afx/winapp.h"

namespace {

class CVoicedFormatDialogs : public CFormatDialogs {
public:
    bool RunIndent(int* indent, int limit) override {
        CIndentDlg dialog(AfxGetMainWnd());
        dialog.m_iMaxIndent = limit;
        dialog.m_iIndent = std::clamp(*indent, 0, std::max(limit, 0));
        if (dialog.DoModal() != IDOK) return false;
        *indent = dialog.m_iIndent;
        return true;
    }
    bool RunPageFormat(PageFormatChoice* choice) override {
        CPageFormatDlg dialog(AfxGetMainWnd());
        dialog.m_iCellsPerLine = choice->cellsPerLine;
        dialog.m_iLinesPerPage = choice->linesPerPage;
        dialog.m_bPageNumber = choice->pageLine;
        dialog.m_iDuplex = choice->doubleSided;
        dialog.m_iFoldSide = choice->foldSide;
        std::copy(std::begin(choice->foldRows), std::end(choice->foldRows), dialog.m_byFoldRows.begin());
        if (dialog.DoModal() != IDOK) return false;
        choice->cellsPerLine = dialog.m_iCellsPerLine;
        choice->linesPerPage = dialog.m_iLinesPerPage;
        choice->pageLine = dialog.m_bPageNumber ? 1 : 0;
        choice->doubleSided = dialog.m_iDuplex;
        choice->foldSide = dialog.m_iFoldSide;
        std::copy(dialog.m_byFoldRows.begin(), dialog.m_byFoldRows.end(), choice->foldRows);
        choice->makeDefault = dialog.m_bRegister ? 1 : 0;
        return true;
    }
};

}  // namespace

CFormatDialogs* VoicedFormatDialogs() {
    static CVoicedFormatDialogs dialogs;
    return &dialogs;
}
