#include "editor/transfer/transfer_settings.h"

#include <cctype>
#include <cstdio>

#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"

namespace {

constexpr int kRegistryValueLimit = 257;  // values 0-256 are read

struct FormatRow {
    const char* display;
    const char* spoken;
};
constexpr FormatRow kFormatRows[] = {
    {"ﾌﾞﾚｲﾙ ﾒﾓ", "ﾌﾞﾚｲﾙ ﾒﾓ"},
    {"ask ﾃﾝﾃﾝ", "ｴｰｴｽｹｰｹｰﾃﾝﾃﾝ"},
    {"nabcc", "ｴﾇｴｰﾋﾞｰｼｰｼ"},
    {"ｼｮｼｷﾂｷ nabcc", "ｼｮｼｷﾂｷ ｴﾇｴｰﾋﾞｰｼｰｼ"},
    {"ｶﾅﾃｷｽﾄ", "ｶﾅﾃｷｽﾄ"},
    {"ﾌﾞﾚｲﾙﾗｲﾄ", "ﾌﾞﾚｲﾙﾗｲﾄ"},
    {"ｼｮｼｷ ﾌﾞﾚｲﾙﾗｲﾄ", "ｼｮｼｷ ﾌﾞﾚｲﾙﾗｲﾄ"},
};

bool IsComName(const std::string& text, std::size_t at) {
    if (text.size() < at + 4) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != "COM"[i]) return false;
    for (std::size_t i = at + 3; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Com(unsigned n) { return "COM" + std::to_string(n); }

TransferBox Refusal(const char* text, const char* spoken, bool voiced) {
    TransferBox box;
    box.text = text;
    box.caption = "エラー";
    if (voiced) box.spoken = spoken;
    box.display = std::string("ｴﾗｰ  ") + spoken;
    return box;
}

}  // namespace

long TransferBaud(int speedIndex) {
    if (speedIndex < 0 || speedIndex >= static_cast<int>(kTransferBauds.size()))
        return kTransferBauds[0];
    return kTransferBauds[static_cast<std::size_t>(speedIndex)];
}

namespace {

std::string_view Trim(std::string_view v) {
    const std::size_t semi = v.find(';');
    if (semi != std::string_view::npos) v = v.substr(0, semi);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A decimal number and nothing else, at most `hi`.
bool Decimal(std::string_view v, long lo, long hi, int* out) {
    if (v.empty() || v.size() > 10) return false;
    long n = 0;
    for (char c : v) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return false;
    *out = static_cast<int>(n);
    return true;
}

constexpr long kNoLimit = 2147483647L;

}  // namespace

bool TransferSettings::ReadLine(std::string_view key, std::string_view raw) {
    const std::string_view v = Trim(raw);
    int n = 0;
    if (EqualNoCase(key, "ExtendInFileID")) {
        if (Decimal(v, 7, kNoLimit, &n)) formatId = n;
        return true;
    }
    if (EqualNoCase(key, "ExtendComPort")) {
        if (v.size() > 3 && EqualNoCase(v.substr(0, 3), "COM") && Decimal(v.substr(3), 1, 256, &n))
            port = n;
        return true;
    }
    if (EqualNoCase(key, "ExtendComSpeedID")) {
        if (Decimal(v, 0, 9, &n)) speedIndex = n;
        return true;
    }
    if (EqualNoCase(key, "ExtendComXFlow")) {
        if (EqualNoCase(v, "ON")) handshake = 1;
        if (EqualNoCase(v, "OFF")) handshake = 0;
        return true;
    }
    if (EqualNoCase(key, "ExtendBmSyncMode")) {
        if (Decimal(v, 0, 2, &n)) noteTakerMode = n;
        return true;
    }
    for (std::size_t i = 0; i < kTransferBauds.size(); ++i) {
        const std::string baud = std::to_string(kTransferBauds[i]);
        if (EqualNoCase(key, "ExtendComWait_" + baud)) {
            if (Decimal(v, 0, kNoLimit, &n)) waits[i] = n;
            return true;
        }
        if (EqualNoCase(key, "ExtendComSendBuffer_" + baud)) {
            if (Decimal(v, 1, 8191, &n)) sendBuffers[i] = n;
            return true;
        }
    }
    return false;
}

std::string TransferSettings::Section() const {
    char line[160];
    std::string out = "[Extend Document Setting]\n";
    std::snprintf(line, sizeof line, "%s=%u\t;外部機器から転送するときの書式\n", "ExtendInFileID",
                  static_cast<unsigned>(formatId < 7 ? 8 : formatId));
    out += line;
    std::snprintf(line, sizeof line, "%s=COM%u\t;外部機器のポート番号\n", "ExtendComPort",
                  static_cast<unsigned>(port));
    out += line;
    std::snprintf(line, sizeof line, "%s=%d\t;外部機器の通信速度ID\n", "ExtendComSpeedID",
                  speedIndex);
    out += line;
    std::snprintf(line, sizeof line, "%s=%s\t;外部機器のフロー制御\n", "ExtendComXFlow",
                  handshake ? "ON" : "OFF");
    out += line;
    for (std::size_t i = 0; i < kTransferBauds.size(); ++i) {
        std::snprintf(line, sizeof line, "%s%ld=%lu\n", "ExtendComWait_", kTransferBauds[i],
                      static_cast<unsigned long>(waits[i]));
        out += line;
    }
    for (std::size_t i = 0; i < kTransferBauds.size(); ++i) {
        std::snprintf(line, sizeof line, "%s%ld=%lu\n", "ExtendComSendBuffer_", kTransferBauds[i],
                      static_cast<unsigned long>(sendBuffers[i]));
        out += line;
    }
    std::snprintf(line, sizeof line, "%s=%d\t;ブレイルメモへの送受信\n", "ExtendBmSyncMode",
                  noteTakerMode);
    out += line;
    out += "\n";
    return out;
}

TransferSettings::TransferSettings() {
    waits.fill(10);
    for (std::size_t i = 0; i < sendBuffers.size(); ++i) sendBuffers[i] = i < 3 ? 4096 : 24;
}

int TransferSettings::Wait() const {
    const std::size_t i =
        speedIndex >= 0 && speedIndex < 10 ? static_cast<std::size_t>(speedIndex) : 0;
    return waits[i] > 0 ? waits[i] : 0;
}

int FormatRowOfId(int formatId) {
    switch (formatId) {
        case kFormatNoteTaker:
            return 0;
        case kFormatAsciiBraille:
            return 1;
        case 8:
            return 2;
        case 7:
            return 3;
        default:
            return formatId - 5;
    }
}

int FormatIdOfRow(int row) {
    switch (row) {
        case 0:
            return kFormatNoteTaker;
        case 1:
            return kFormatAsciiBraille;
        case 2:
            return 8;
        case 3:
            return 7;
        default:
            return row + 5;
    }
}

const char* FormatDisplayName(int row) {
    return row >= 0 && row < 7 ? kFormatRows[row].display : "";
}

const char* FormatSpokenName(int row) { return row >= 0 && row < 7 ? kFormatRows[row].spoken : ""; }

TransferPortSources SystemPortSources(unsigned long displayAnswer) {
    TransferPortSources s;
    int read = 0;
    for (const std::string& name :
         plat::RegEnumValues(plat::RegRoot::LocalMachine, plat::kSerialCommKey)) {
        if (read++ >= kRegistryValueLimit) break;
        std::optional<std::string> data =
            plat::RegGetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, name);
        if (data) s.registryValues.push_back(*data);
    }
    for (const plat::ComPortEntry& e : plat::ListComPorts()) s.systemPorts.push_back(e.number);
    s.displayPort = static_cast<unsigned>((displayAnswer >> 16) & 0xFFFF);
    s.portUsable = [](unsigned port) { return plat::OpenComPort(port) != nullptr; };
    return s;
}

std::vector<std::string> TransferPortRows(const TransferPortSources& sources) {
    std::vector<std::string> rows;
    for (const std::string& value : sources.registryValues) {
        const std::size_t at = !value.empty() && (value[0] == '"' || value[0] == '\'') ? 1 : 0;
        if (IsComName(value, at)) rows.push_back(Upper(value.substr(at)));
    }
    if (!rows.empty()) return rows;
    // This system keeps no such list of its own: the devices found stand in.
    for (unsigned n : sources.systemPorts)
        if (n >= 1 && n <= 256) rows.push_back(Com(n));
    if (!rows.empty()) return rows;
    for (unsigned n = 1; n <= 4; ++n)
        if (n == sources.displayPort || (sources.portUsable && sources.portUsable(n)))
            rows.push_back(Com(n));
    return rows;
}

int SelectTransferPortRow(const std::vector<std::string>& rows, int port) {
    if (rows.empty()) return -1;
    const std::string wanted = Com(static_cast<unsigned>(port));
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (Upper(rows[i]) == wanted) return static_cast<int>(i);
    return 0;
}

TransferControlsEnabled TransferControlsFor(int formatRow, int noteTakerMode) {
    TransferControlsEnabled e;
    if (formatRow == 0) {
        e.handshake = noteTakerMode == 0;
    } else if (formatRow == 1) {
        e.handshake = false;
        e.speed = false;
    }
    return e;
}

std::optional<TransferBox> CheckTransferOk(const std::vector<std::string>& rows, int selectedRow,
                                           bool voiced, int* port) {
    if (rows.empty())
        return Refusal(
            "有効なシリアルポートが存在しません。\n設定をキャンセルするか、使用しないに設定してくだ"
            "さい。",
            "ﾕｰｺｰﾅ ｼﾘｱﾙ ﾎﾟｰﾄｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ", voiced);
    if (selectedRow < 0 || static_cast<std::size_t>(selectedRow) >= rows.size())
        return Refusal("有効なシリアルポートを設定してください。", "ﾕｰｺｰﾅ ｼﾘｱﾙ ﾎﾟｰﾄｦ ｾｯﾃｲ ｼﾃ ｸﾀﾞｻｲ",
                       voiced);
    const std::string& text = rows[static_cast<std::size_t>(selectedRow)];
    if (text.size() < 3 || Upper(text.substr(0, 3)) != "COM")
        return Refusal("シリアルポートの情報取得エラー", "ｼﾘｱﾙ ﾎﾟｰﾄﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ", voiced);
    long n = 0;
    std::size_t digits = 3;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) &&
           n <= 256)
        n = n * 10 + (text[digits++] - '0');
    if (digits == 3 || n < 1 || n > 256)
        return Refusal("シリアルポート番号の情報取得エラー", "ｼﾘｱﾙ ﾎﾟｰﾄ ﾊﾞﾝｺﾞｰﾉ ｼﾞｮｰﾎｰ ｼｭﾄｸ ｴﾗｰ",
                       voiced);
    *port = static_cast<int>(n);
    return std::nullopt;
}

TransferFocusTexts TransferFocus(TransferControl control, bool write, bool moved, bool first,
                                 int formatRow, const std::string& portText, int speedIndex,
                                 int handshake) {
    TransferFocusTexts t;
    std::string label, value, spokenValue;
    switch (control) {
        case TransferControl::kRun:
            t.spoken = t.display = "ｼﾞｯｺｰ  x";
            return t;
        case TransferControl::kCancel:
            t.spoken = t.display = "ｷｬﾝｾﾙ";
            return t;
        case TransferControl::kFormat:
            label = write ? "ｼｭﾂﾘｮｸ ｹｲｼｷ  f  " : "ﾆｭｰﾘｮｸ ｹｲｼｷ  f  ";
            value = FormatDisplayName(formatRow);
            spokenValue = FormatSpokenName(formatRow);
            break;
        case TransferControl::kPort: {
            label = write ? "ｼｭﾂﾘｮｸｻｷ  c " : "ﾆｭｰﾘｮｸﾓﾄ  c ";
            value = Lower(portText);
            spokenValue = value;
            if (spokenValue.rfind("com", 0) == 0) spokenValue = "ｺﾑ" + spokenValue.substr(3);
            break;
        }
        case TransferControl::kSpeed: {
            label = "ﾂｰｼﾝ ｿｸﾄﾞ  s ";
            char baud[16];
            std::snprintf(baud, sizeof baud, "%ld", TransferBaud(speedIndex));
            value = spokenValue = baud;
            break;
        }
        case TransferControl::kHandshake:
            label = "ﾊﾝﾄﾞｼｪｲｸ  h ";
            value = handshake ? "xon / xoff" : "ﾊｰﾄﾞﾌﾛｰ";
            spokenValue = handshake ? "ｴｯｸｽｵﾝ ｴｯｸｽｵﾌ" : "ﾊｰﾄﾞﾌﾛｰ";
            break;
    }
    t.display = label + value;
    if (first) t.spoken = write ? "ｶﾞｲﾌﾞ ｶｷｺﾐ  " : "ｶﾞｲﾌﾞ ﾖﾐｺﾐ  ";
    if (moved || first) t.spoken += label;
    t.spoken += spokenValue;
    return t;
}

std::optional<TransferControl> TransferAccessLetter(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'F':
            return TransferControl::kFormat;
        case 'C':
            return TransferControl::kPort;
        case 'S':
            return TransferControl::kSpeed;
        case 'H':
            return TransferControl::kHandshake;
        default:
            return std::nullopt;
    }
}
