// Writing a marked range to a file of its own, with the spoken progress and
// the free space of a removable drive; and the test whether the installed
// braille-to-kana library can hand its language state back to the caller.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/app/tav_app.h"
#include "editor/doc/range_state.h"
#include "editor/doc/tenji_buffer.h"
#include "editor/view/tav_view.h"
#include "platform/afx/msgbox.h"
#include "platform/afx/winapp.h"
#include "platform/sys/module.h"
#include "platform/sys/process.h"

namespace {

// The error codes the texts are chosen by, from the reason the file could
// not be written.
DWORD ErrorCodeOf(int error) {
    switch (error) {
    case 0: return 0;
    case ENOENT:
    case ENOTDIR: return 3;    // path not found
    case ENOMEDIUM:
    case ENXIO: return 21;     // not ready
    case ENODEV: return 15;    // invalid drive
    case EIO: return 31;       // general failure
    default: return 0x20000000u | static_cast<DWORD>(error);
    }
}

void ShowWriteError(const std::string& path, int error) {
    const DWORD code = ErrorCodeOf(error);
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path.empty() ? ' ' : path[0])));
    char text[600] = {};
    char spoken[600] = {};
    switch (code) {
    case 21:
        std::snprintf(text, sizeof text, "ドライブ %c の準備ができていません。", drive);
        std::snprintf(spoken, sizeof spoken, "ｴﾗｰ  ﾄﾞﾗｲﾌﾞ %c ﾉ ｼﾞｭﾝﾋﾞｶﾞ ﾃﾞｷﾃ ｲﾏｾﾝ", drive);
        break;
    case 15:
    case 20:
        std::snprintf(text, sizeof text, "ドライブ %c は、無効なドライブです。", drive);
        std::snprintf(spoken, sizeof spoken, "ｴﾗｰ  ﾄﾞﾗｲﾌﾞ %c ﾜ ﾑｺｰﾅ ﾄﾞﾗｲﾌﾞﾃﾞｽ", drive);
        break;
    case 11:
    case 26:
    case 27:
    case 31:
        std::snprintf(text, sizeof text, "ドライブ %c は、フォーマットされていないか、無効なメディアです。", drive);
        std::snprintf(spoken, sizeof spoken, "ｴﾗｰ  ﾄﾞﾗｲﾌﾞ %c ﾜ ﾌｫｰﾏｯﾄｻﾚﾃ ｲﾅｲｶ ﾑｺｰﾅ ﾒﾃﾞｨｱﾞﾃﾞｽ", drive);
        break;
    case 3:
    case 53:
        std::snprintf(text, sizeof text, "%s は、無効なパス名です。", path.c_str());
        std::snprintf(spoken, sizeof spoken, "ｴﾗｰ  %s ﾜ ﾑｺｰﾅ ﾊﾟｽﾒｲﾃﾞｽ", path.c_str());
        break;
    default:
        if (code != 0) {
            // The system's own words for the reason.
            std::snprintf(text, sizeof text, "%s", std::strerror(error));
            std::snprintf(spoken, sizeof spoken, "%s", text);
        }
        break;
    }
    if (text[0] == 0) {
        std::snprintf(text, sizeof text, "エラーが発生しました。エラーコード:%lu", static_cast<unsigned long>(code));
        std::snprintf(spoken, sizeof spoken, "ｴﾗｰｶﾞ ﾊｯｾｲｼﾏｼﾀ｡  ｴﾗｰ ｺｰﾄﾞ  %lu", static_cast<unsigned long>(code));
    }
    const char* braille = theApp.m_Pin.m_hDriver ? spoken : "";
    theApp.SetMessageBoxText(theApp.IsDialogDoVoice(0) ? spoken : "", braille);
    HWND owner = theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr;
    AfxShowMessageBox(owner, text, "", MB_OK | MB_ICONERROR);
    theApp.ClearMessageBoxText();
}

}  // namespace

void CTavView::DoRangeWrite() {
    CTenjiBuffer* buf = Buffer();
    if (!buf || m_strRangePath.empty() || m_nRangeFormat == -1) return;
    theApp.m_Speech.Speak("ｶｷｺﾐﾁｭｰ", 1);
    theApp.m_Pin.ShowText("ｶｷｺﾐﾁｭｰ", 0, 0, 0);
    theApp.m_Speech.WaitDone(0);
    errno = 0;
    if (!buf->SaveFile(m_strRangePath, &RangeState().range, m_nRangeFormat)) {
        ShowWriteError(m_strRangePath, errno);
        return;
    }
    std::string freeText;
    theApp.GetDiskFreeText(m_strRangePath.c_str(), freeText);
    std::string spoken = "ﾎｿﾞﾝ ｼｭｰﾘｮｰ";
    if (!freeText.empty()) {
        char head[64];
        std::snprintf(head, sizeof head, "ﾎｿﾞﾝ ｼｭｰﾘｮｰ  ﾄﾞﾗｲﾌﾞ %cﾉ ｱｷﾖｰﾘｮｰ ",
                      std::toupper(static_cast<unsigned char>(m_strRangePath[0])));
        spoken = head + freeText;
    }
    theApp.m_Speech.Speak(spoken.c_str(), 1);
}

bool CTavView::HasDurvinRavkelInfo() {
    const std::string folder = plat::ProgramFilesFolder();
    plat::HMODULE lib = nullptr;
    if (!folder.empty()) lib = plat::LoadModule(folder + "/QOR/Durvin.dll");
    // Otherwise the library from the fixed folders of outside libraries,
    // never through a search path.
    if (!lib) lib = plat::LoadSystemModule("Durvin.dll");
    if (!lib) return false;
    const bool has = plat::GetModuleExport(lib, "DurvinGetRavkelInfo") != nullptr;
    plat::FreeModule(lib);
    return has;
}
