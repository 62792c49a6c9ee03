// The weekly refresh of the shared system dictionary, which also tells
// whether the file conversion program is installed, and the Shift-JIS to
// UTF-16 conversion that the converter shares (through iconv's code page 932
// rather than a table file).
#include <string>

#include "editor/app/tav_app.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"
#include "platform/fetch/sysdic_refresh.h"
#include "platform/sys/registry.h"

namespace {

// `Lom`'s machine-wide key and the value naming its folder.
constexpr char kLomKey[] = "SOFTWARE\\ゾルテック（株）\\ミルベス for Windows\\1.00.000";
constexpr char kLomFolderValue[] = "Install Location";

}  // namespace

// Whether `Lom` is installed; when it is, the shared dictionary folder is
// refreshed once a week. The refresh downloads only over https from the
// address of the download settings installed with the programs, takes only an
// archive whose signature verifies against the key installed with them, and
// swaps the unpacked set in whole; without a key or an address there is no
// download (fetch::RefreshSystemDictionary).
int CTavApp::RefreshSystemDic() {
    auto value = plat::RegQueryValue(plat::RegRoot::LocalMachine, kLomKey, kLomFolderValue);
    if (!value || value->data.empty() || value->data[0] == '\0') return 0;
    fetch::RefreshSetup setup;
    setup.dataFolder = plat::DataFolder();
    setup.programFolder = plat::ProgramFolder();
    setup.today = fetch::TodayStamp();
    setup.trace = [this](const std::string& line) { WriteLog("CTavApp::RefreshSystemDic() " + line); };
    fetch::RefreshSystemDictionary(setup);
    return 1;
}

void CTavApp::SjisToUnicode(const char* text, char16_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned b = *p;
        if (b < 0x80) {
            *out++ = static_cast<char16_t>(b);
            ++p;
        } else if (b >= 0xA0 && b <= 0xDF) {
            *out++ = static_cast<char16_t>(b + 0xFEC0);
            ++p;
        } else {
            // A character the code page lacks ends the text, as a lead byte
            // with no trail byte does.
            const char16_t c = p[1] ? SjisToUnicodeChar(static_cast<WORD>(b << 8 | p[1])) : 0;
            if (c == 0) break;
            *out++ = c;
            p += 2;
        }
    }
    *out = 0;
}

bool CTavApp::UnzipTo(const std::string& zipPath, const std::string& folder) {
    return fetch::UnpackDictionary(zipPath, folder, [this](const std::string& line) {
               WriteLog("CTavApp::UnzipTo() " + line);
           }) == fetch::RefreshResult::Installed;
}

char16_t CTavApp::SjisToUnicodeChar(WORD code) {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::optional<std::u16string> text = plat::Cp932ToUtf16(std::string_view(bytes, 2));
    return text && text->size() == 1 ? (*text)[0] : 0;
}
