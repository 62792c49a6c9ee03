// The disk commands (the platform's disk copy and format dialogs, kept voiced
// by the main frame while they run), the font size shared by every view, the
// key position dialog and the insertion of a called-up word at the cursor.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/app/main_frame.h"
#include "editor/app/tav_app.h"
#include "editor/app/tav_doc.h"
#include "editor/dialogs/command_menu_dlg.h"
#include "editor/dialogs/font_size_dlg.h"
#include "editor/dialogs/key_position_dlg.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"
#include "platform/afx/winapp.h"
#include "platform/sys/drives.h"
#include "platform/sys/module.h"

namespace {

void Trace(const char* text) { theApp.WriteLog(text); }

// The removable drives from A: upwards.
std::vector<char> RemovableDrives() {
    std::vector<char> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::optional<plat::DriveInfo> drive = plat::GetDrive(letter);
        if (drive && drive->removable) drives.push_back(letter);
    }
    return drives;
}

using DiskCopyRunDll = void (*)(HWND, HINSTANCE, const char*, int);
using ShFormatDrive = DWORD (*)(HWND, UINT, UINT, UINT);

HFONT MakeFont(long height, long width, long weight, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfCharSet = 1;  // the default character set
    lf.lfQuality = 2;  // proof quality
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return CreateFontIndirect(&lf);
}

}  // namespace

void CTavView::OnDiskCopy() {
    Trace("CTavView::OnDiskCopy() Start");
    const std::vector<char> drives = RemovableDrives();
    if (drives.empty()) {
        Trace("CTavView::OnDiskCopy() NoRemovable");
        return;
    }
    plat::HMODULE lib = plat::LoadSystemModule("DiskCopy.DLL");
    if (!lib) {
        Trace("CTavView::OnDiskCopy() DiskCopy.DLL None");
        return;
    }
    theApp.m_Speech.SuppressReader(0);
    if (auto run = reinterpret_cast<DiskCopyRunDll>(plat::GetModuleExport(lib, "DiskCopyRunDll"))) {
        const int n = drives.front() - 'A';
        char line[16];
        std::snprintf(line, sizeof line, "%d,%d", n, n);
        theApp.m_bShellDialog = 1;
        theApp.m_bDiskTool = 1;
        run(theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr, nullptr, line, 5);
        theApp.m_bShellDialog = 0;
        theApp.m_bDiskTool = 0;
    }
    plat::FreeModule(lib);
    theApp.m_Speech.SuppressReader(1);
    Trace("CTavView::OnDiskCopy() End");
}

void CTavView::OnDiskFormat() {
    Trace("CTavView::OnDiskFormat() Start");
    const std::vector<char> drives = RemovableDrives();
    if (drives.empty()) {
        Trace("CTavView::OnDiskFormat() No Drive");
        return;
    }
    std::vector<CommandMenuItem> items(drives.size());
    for (std::size_t i = 0; i < drives.size(); ++i) {
        // The label's letter is the full-width one: Ａ is 0x82 0x60 in Shift-JIS.
        const char wide[3] = {static_cast<char>(0x82), static_cast<char>(0x60 + (drives[i] - 'A')), 0};
        char label[32];
        char speech[32];
        std::snprintf(label, sizeof label, "&%c: %sドライブ", drives[i], wide);
        std::snprintf(speech, sizeof speech, "%c ﾄﾞﾗｲﾌﾞ", drives[i] - 'A' + 'a');
        SetCommandMenuItem(items[i], static_cast<int>(i), label, speech);
    }
    int count = static_cast<int>(items.size());
    if (count == 26) count = 24;
    count = std::min(count, 24);
    CCommandMenuDlg dlg(nullptr);
    dlg.m_strCaption = "ディスク初期化";
    dlg.m_strTitleReading = "ﾃﾞｨｽｸﾉ ｼｮｷｶ";
    dlg.m_pItems = items.data();
    dlg.m_iItems = count;
    dlg.m_iCols = count < 4 ? count : 4;
    dlg.m_iRows = count / 4 + 1;
    dlg.m_iSelect = 0;
    if (dlg.DoModal() != IDOK) {
        Trace("CTavView::OnDiskFormat() Cancel");
        return;
    }
    theApp.m_Speech.Stop();
    plat::HMODULE lib = plat::LoadSystemModule("Shell32.DLL");
    if (!lib) {
        Trace("CTavView::OnDiskFormat() Shell32.DLL err");
        return;
    }
    if (auto format = reinterpret_cast<ShFormatDrive>(plat::GetModuleExport(lib, "SHFormatDrive"))) {
        const int chosen = std::clamp(dlg.m_iSelect, 0, count - 1);
        const UINT drive = static_cast<UINT>(items[static_cast<std::size_t>(chosen)].speech[0] - 'a');
        const UINT options = theApp.m_osvi.dwPlatformId == plat::kPlatformNt ? 0 : 1;
        theApp.m_bShellDialog = 1;
        theApp.m_bDiskTool = 1;
        format(theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr, drive, 0xFFFF, options);
        theApp.m_bShellDialog = 0;
        theApp.m_bDiskTool = 0;
    }
    plat::FreeModule(lib);
    Trace("CTavView::OnDiskFormat() End");
}

bool CTavView::BuildSharedFonts(long size, bool trace) {
    HFONT text = MakeFont(-size, -(size / 2), 400, "ＭＳ 明朝");
    if (!text) {
        if (trace) Trace("CTavView::OnFontChange()::pNomalFont->CreateFontIndirect(&lf) == FALSE End");
        return false;
    }
    HFONT braille = MakeFont(-(size + 2), -(size / 2 + 1), 700, "点字フォント");
    if (!braille) {
        DeleteObject(text);
        if (trace) Trace("CTavView::OnFontChange()::pTenjiFont->CreateFontIndirect(&lf) == FALSE End");
        return false;
    }
    if (s_hTextFont) DeleteObject(s_hTextFont);
    if (s_hTenjiFont) DeleteObject(s_hTenjiFont);
    s_hTextFont = text;
    s_hTenjiFont = braille;
    theApp.m_lFontSize = size;
    if (CMainFrame* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd))
        frame->MDIUpdateFontSize();
    else
        OnChangeFontSizeNotify();
    return true;
}

void CTavView::OnFontChange() {
    Trace("CTavView::OnFontChange() Start");
    CFontSizeDlg dlg(nullptr);
    dlg.m_lSize = theApp.m_lFontSize;
    if (dlg.DoModal() == IDOK && dlg.m_lSize != theApp.m_lFontSize) BuildSharedFonts(dlg.m_lSize, true);
    Trace("CTavView::OnFontChange() End");
}

void CTavView::OnChangeFontSizeNotify() {
    CTenjiBuffer* buf = Buffer();
    const int oldRow = m_ptCaretSize.y > 0 ? (m_ptCaretPos.y - 2) / m_ptCaretSize.y : 0;
    const int size = static_cast<int>(theApp.m_lFontSize);
    m_ptCaretSize = CPoint(size + 1, size + 4);
    if (!buf) return;
    m_ptCaretPos.x = CaretXOfCursor();
    const int fits = (m_rctClient.bottom - m_rctClient.top - 2) / m_ptCaretSize.y - 1;
    if (fits < oldRow) {
        buf->m_pViewTop = buf->m_Lines.GetCursor();
        m_ptCaretPos.y = 2;
        if ((buf->m_Line.flags & 0xE0) == 0x40 && HasNextLine()) {
            OnCurNext();
            buf->m_pViewTop = buf->m_Lines.GetCursor()->prev;
            m_ptCaretPos.y += m_ptCaretSize.y;
        }
    } else {
        m_ptCaretPos.y = oldRow * m_ptCaretSize.y + 2;
    }
    MoveCaretPos(m_ptCaretPos.x, m_ptCaretPos.y);
    if (CTavDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
}

void CTavView::OnKeyPosition() {
    Trace("CTavView::OnKeyPosition() Start");
    CKeyPositionDlg dlg(nullptr);
    dlg.DoModal();
    Trace("CTavView::OnKeyPosition() End");
}
