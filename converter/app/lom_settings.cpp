// The settings file "Lom.ini": read once when the main dialog opens, written
// whole when it closes (and at once when it was missing or asked for it).
#include <cstdio>

#include "converter/app/lom_app.h"
#include "converter/lom_formats.h"
#include "converter/work_files.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace lom {

namespace {

// Reads and writes the dialog's settings as plain key and value lines. LoadSettings overwrites
// only the fields it finds an acceptable value for, so the rest keep what they had. SaveSettings
// builds the complete text in memory and replaces the file, which drops unknown keys and sections.
// The key tables serve both directions where folders and extensions are concerned, so their names
// and positions must stay in step with the arrays they index.
constexpr const char* kRates[16] = {"110",    "300",    "600",    "1200",  "2400",  "4800",
                                    "9600",   "14400",  "19200",  "38400", "56000", "57600",
                                    "115200", "230400", "460800", "921600"};
// The position is the format number: entry 8, BRL, names the folder kept in m_aDocumentPath[8].
constexpr const char* kFolderKeys[14] = {"TXT", "KQ",  "KQ2", "BES", "BET", "BSE", "BMT",
                                         "KAN", "BRL", "BRF", "BLT", "BLF", "KQ1", "NAB"};
// Ties a settings key to its place in m_aExtension. The slots are not consecutive, since only
// these six formats have an extension in the file.
struct ExtensionKey {
    const char* key;
    int slot;
};
constexpr ExtensionKey kExtensionKeys[6] = {{"KanjiTextEx", 0},    {"KanaTextEx", 7},
                                            {"NabccEx", 8},        {"FormatNabccEx", 9},
                                            {"BrailleLiteEx", 10}, {"FormatBrailleLiteEx", 11}};

// Leading blanks skipped, the leading digits taken; anything else is 0.
int Number(std::string_view v) {
    while (!v.empty() && (v[0] == ' ' || v[0] == '\t')) v.remove_prefix(1);
    int n = 0;
    // Stops after six digits at most, so a long run of digits cannot overflow: 1234567 gives
    // 123456, which the range checks of the callers then refuse.
    for (std::size_t i = 0; i < v.size() && v[i] >= '0' && v[i] <= '9' && n < 100000; ++i)
        n = n * 10 + (v[i] - '0');
    return n;
}

// ASCII letters in one case, the two-byte characters left alone.
std::string InCase(std::string_view v, bool upper) {
    std::string out(v);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        // The second byte of a Shift-JIS character can equal an ASCII letter, as in 0x83 0x41, so
        // it is stepped over and not changed.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;
        } else if (upper && c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        } else if (!upper && c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool Is(std::string_view key, std::string_view name) { return plat::SjisEqualNoCase(key, name); }

}  // namespace

std::string CLomDlg::SettingsPath() { return plat::JoinPath(LomFolder(), "Lom.ini"); }

// Returns 0 when the file is missing or has an [InitLoad] line; OnInitDialog then saves at once,
// and the rewritten file no longer has that line. The other keys are still taken.
int CLomDlg::LoadSettings() {
    std::optional<std::string> data = plat::ReadFile(SettingsPath());
    if (!data) return 0;
    int result = 1;
    std::string_view rest = *data;
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (line.size() > 258) line = line.substr(0, 258);
        line = line.substr(0, line.find('\r'));
        // Searching single bytes is enough here: neither the semicolon nor the equals sign can be
        // the second byte of a Shift-JIS character, which starts at 0x40.
        line = line.substr(0, line.find(';'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (line[0] == '[') {
            if (line.size() >= 10 && Is(line.substr(0, 10), "[InitLoad]")) result = 0;
            // Section names are otherwise ignored, so a key counts wherever it stands.
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        const int n = Number(value);
        if (Is(key, "InFormat")) {
            // An out-of-range number leaves the field alone, but a value without digits reads as 0
            // and is taken.
            if (n <= 14) m_iInFormat = n;
        } else if (Is(key, "InFormatAttr")) {
            if (n <= 3) m_iInFormatAttr = n;
        } else if (Is(key, "OutFormat")) {
            if (n <= 14) m_iOutFormat = n;
        } else if (Is(key, "OutFormatAttr")) {
            if (n <= 3) m_iOutFormatAttr = n;
        } else if (Is(key, "ComSpeedAttr")) {
            if (n <= 15) m_iComSpeedAttr = n;
        } else if (Is(key, "ComXFlow")) {
            // Any word other than ON and OFF keeps the present setting.
            if (Is(value, "ON"))
                m_bComXFlow = 1;
            else if (Is(value, "OFF"))
                m_bComXFlow = 0;
        } else if (Is(key, "ExtendBmSyncMode")) {
            if (n <= 2) m_iExtendBmSyncMode = n;
        } else if (key.size() > 13 && Is(key.substr(0, 13), "DocumentPath.")) {
            for (int i = 0; i < 14; ++i) {
                // The whole rest of the key is compared, so KQ does not also match KQ1 or KQ2.
                if (Is(key.substr(13), kFolderKeys[i]))
                    m_App.m_aDocumentPath[static_cast<std::size_t>(i)] = std::string(value);
            }
        } else {
            for (const ExtensionKey& e : kExtensionKeys) {
                // An extension slot holds at most 31 characters: a longer
                // value is not taken, the slot keeps its extension.
                if (Is(key, e.key) && !value.empty() && value.size() <= kMaxExtension)
                    m_App.m_aExtension[static_cast<std::size_t>(e.slot)] = InCase(value, false);
            }
        }
    }
    return result;
}

void CLomDlg::SaveSettings() {
    // Without the folder there is nowhere to write, and the save is given up silently.
    if (!EnsureLomFolder()) return;
    std::string out = "; ミルベス for Windows 設定ファイル\n[Init Setting]\n";
    char line[512];
    std::snprintf(line, sizeof line,
                  "InFormat=%d\nInFormatAttr=%d\nOutFormat=%d\nOutFormatAttr=%d\n", m_iInFormat,
                  m_iInFormatAttr, m_iOutFormat, m_iOutFormatAttr);
    out += line;
    out += "\n[Seleal Port Setting]\n";
    std::snprintf(line, sizeof line, "ComSpeedAttr=%d\nComXFlow=%s\n", m_iComSpeedAttr,
                  m_bComXFlow ? "ON" : "OFF");
    out += line;
    for (std::size_t i = 0; i < 16; ++i) {
        std::snprintf(line, sizeof line, "ComSendBuffer_%s=%d\n", kRates[i], m_aComSendBuffer[i]);
        out += line;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        std::snprintf(line, sizeof line, "ComWait_%s=%d\n", kRates[i], m_aComWait[i]);
        out += line;
    }
    // LoadSettings cuts the line at the semicolon and then strips the tab, so the remark does not
    // disturb the value.
    std::snprintf(line, sizeof line, "ExtendBmSyncMode=%d\t;ブレイルメモへの送受信\n",
                  m_iExtendBmSyncMode);
    out += line;
    out += "\n[Document Setting]\n";
    for (std::size_t i = 0; i < 14; ++i)
        out +=
            std::string("DocumentPath.") + kFolderKeys[i] + "=" + m_App.m_aDocumentPath[i] + "\n";
    // Extensions are written in capitals and lowered again on loading: brl is stored as BRL and
    // comes back as brl.
    for (const ExtensionKey& e : kExtensionKeys)
        out += std::string(e.key) + "=" +
               InCase(m_App.m_aExtension[static_cast<std::size_t>(e.slot)], true) + "\n";
    // A failed write leaves the old file as it was; it is not reported.
    plat::ReplaceFileWith(SettingsPath(), out);
}

}  // namespace lom
