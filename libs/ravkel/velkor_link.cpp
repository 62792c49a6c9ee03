// The binding of the outside kanji braille dictionary library `Velkor`, and
// the library's own kanji braille and kanji detail sources for when it is
// not there.
#include "libs/ravkel/velkor_link.h"

#include <fstream>

#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace ravkel {
namespace {

template <typename Fn>
bool Bind(plat::HMODULE module, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(plat::GetModuleExport(module, name));
    return fn != nullptr;
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string KanjiBrailleHostFolder(const std::string& programFolder) {
    if (plat::HMODULE dorrat = plat::FindLoadedModule("Dorrat.dll")) return FolderOf(plat::ModulePath(dorrat));
    return programFolder;
}

bool IsKanjiBrailleHost(const std::string& folder) { return folder.find("Quillmere") != std::string::npos; }

int CVelkorLink::Load(const std::string& folder) {
    Unload();
    m_Module = plat::LoadModule(plat::JoinPath(folder, kVelkorFile));
    if (!m_Module) return 0;
    if (!Bind(m_Module, kVelkorInit, m_Init) || !Bind(m_Module, kVelkorEnd, m_End) ||
        !Bind(m_Module, kVelkorGetDetail, m_GetDetail) || !Bind(m_Module, kVelkorGetBraille, m_GetBraille)) {
        // Not ended: it was never initialised.
        plat::FreeModule(m_Module);
        m_Module = nullptr;
        m_Init = nullptr;
        m_End = nullptr;
        m_GetDetail = nullptr;
        m_GetBraille = nullptr;
        return 0;
    }
    return 1;
}

int CVelkorLink::LoadAndInit(const std::string& folder) {
    if (!Load(folder)) return 0;
    return m_Init() != 0 ? 1 : 0;
}

void CVelkorLink::Unload() {
    if (!m_Module) return;
    m_End();
    plat::FreeModule(m_Module);
    m_Module = nullptr;
    m_Init = nullptr;
    m_End = nullptr;
    m_GetDetail = nullptr;
    m_GetBraille = nullptr;
}

void CVelkorLink::Braille(int dots, char16_t character, std::string& cells) {
    cells.clear();
    if (m_Module) {
        // Room well beyond any kanji's cells; the last byte stays the end.
        std::uint8_t buffer[256] = {};
        m_GetBraille(dots, character, buffer);
        buffer[sizeof buffer - 1] = 0;
        for (const std::uint8_t* b = buffer; *b; ++b) cells += static_cast<char>(*b);
    }
    if (cells.empty()) cells = std::string(1, '\x40');
}

void CVelkorLink::GetSixDot(char16_t character, std::string& cells) { Braille(6, character, cells); }

void CVelkorLink::GetEightDot(char16_t character, std::string& cells) {
    Braille(8, character, cells);
    for (char& c : cells) {
        auto b = static_cast<std::uint8_t>(c);
        if (((b >> 6) & 1) != ((b >> 7) & 1)) c = static_cast<char>(b ^ 0xC0);
    }
}

void CVelkorLink::GetDetail(char16_t character, std::u16string& text) {
    text.clear();
    if (!m_Module) return;
    char16_t buffer[1024] = {};
    m_GetDetail(0, character, buffer);
    buffer[std::size(buffer) - 1] = 0;
    for (const char16_t* u = buffer; *u; ++u) text += *u;
}

int CKanjiBrailleFile::Open(const std::string& path, int code) {
    Close();
    m_File = std::fopen(path.c_str(), "rb");
    if (!m_File) return code;
    unsigned char mark[2];
    std::size_t n = std::fread(mark, 1, 2, m_File);
    if (n == 2 && mark[0] == 0xFF && mark[1] == 0xFE) return 0;
    Close();
    return n == 0 ? code + 1 : code + 2;
}

void CKanjiBrailleFile::Close() {
    if (m_File) std::fclose(m_File);
    m_File = nullptr;
    m_Read = false;
    m_Cells.clear();
}

void CKanjiBrailleFile::Read() {
    m_Read = true;
    if (!m_File || std::fseek(m_File, 2, SEEK_SET) != 0) return;
    std::u16string line;
    auto take = [&] {
        // The character, one separator, then its braille patterns; the
        // first line of a character counts, a line holds at most 255 units.
        if (line.size() >= 3 && !m_Cells.count(line[0])) {
            std::string cells;
            for (std::size_t i = 2; i < line.size() && i < 255; ++i)
                if (line[i] >= 0x2800 && line[i] <= 0x28FF)
                    cells += static_cast<char>(line[i] == 0x2800 ? 0x40 : line[i] & 0xFF);
            if (!cells.empty()) m_Cells.emplace(line[0], cells);
        }
        line.clear();
    };
    unsigned char pair[2];
    while (std::fread(pair, 1, 2, m_File) == 2) {
        char16_t u = static_cast<char16_t>(pair[0] | pair[1] << 8);
        if (u == u'\n') take();
        else if (u != u'\r') line += u;
    }
    take();
}

const std::string& CKanjiBrailleFile::Cells(char16_t character) {
    static const std::string none;
    if (!m_Read) Read();
    auto it = m_Cells.find(character);
    return it == m_Cells.end() ? none : it->second;
}

void CKanjiDetailTable::SetFolder(const std::string& folder) {
    m_Folder = folder;
    m_Read = false;
    m_Details.clear();
}

void CKanjiDetailTable::Read() {
    m_Read = true;
    std::ifstream in(plat::JoinPath(m_Folder, "KANJIYOM.TXT"), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // A double-byte character, two blanks, the text.
        if (line.size() < 5 || !plat::IsSjisLeadByte(static_cast<unsigned char>(line[0])) || line[2] != ' ' ||
            line[3] != ' ' || line[4] == ' ')
            continue;
        std::optional<std::u16string> key = plat::Cp932ToUtf16(line.substr(0, 2));
        if (!key || key->size() != 1 || m_Details.count((*key)[0])) continue;
        std::string text = line.substr(4);
        std::size_t split = text.find("  ");
        std::string detail = split == std::string::npos
                                 ? text
                                 : text.substr(split + 2) + "\xC9 " + text.substr(0, split);  // ﾉ
        if (std::optional<std::u16string> u = plat::Cp932ToUtf16(detail)) m_Details.emplace((*key)[0], *u);
    }
}

std::u16string CKanjiDetailTable::Detail(char16_t character) {
    if (!m_Read) Read();
    auto it = m_Details.find(character);
    return it == m_Details.end() ? std::u16string() : it->second;
}

}  // namespace ravkel
