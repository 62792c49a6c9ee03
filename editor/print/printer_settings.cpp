#include "editor/print/printer_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/dev/serial_line.h"

namespace {

constexpr int kDefaultSpeed = 5;  // 9600

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

std::string Format(const char* format, long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "COMn" of a serial port entry's data; false for data naming no COM port.
bool SerialRow(const std::string& data, PrinterOutputRow* row) {
    std::size_t at = (!data.empty() && (data[0] == '"' || data[0] == '\'')) ? 1 : 0;
    if (!StartsWithNoCase(data.substr(at), "COM")) return false;
    at += 3;
    std::size_t digits = at;
    while (digits < data.size() && std::isdigit(static_cast<unsigned char>(data[digits]))) ++digits;
    if (digits == at || digits - at > 3) return false;
    const long n = std::stol(data.substr(at, digits - at));
    // Only a number a port word can hold names a port the run can open.
    if (!IsSerialPortWord(static_cast<DWORD>(n))) return false;
    row->text = Format("COM%ld", n);
    row->port = static_cast<DWORD>(n);
    return true;
}

constexpr char kDriverRow[] = "ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ";

}  // namespace

const char* const kPrinterModelRows[29] = {
    "BP1C",          "BP1D",          "BP1D-J",    "BT-3000",   "BT-5000",  "ESA-721",    "ESA300",
    "NEWESA-721",    "ESA-731",       "TP32",      "BPW32",     "ｴﾍﾞﾚｽﾄ",   "ｼﾞｭﾘｴｯﾄ",    "ﾌﾞﾚｲﾙ ﾌﾞﾚｲｻﾞｰ",
    "ﾂﾊﾞｻ",          "ﾃｨｰﾙ",          "ﾌﾞﾚｲﾛｺﾒｯﾄ", "ﾌﾞﾚｲﾙﾒｲﾄ", "ﾊﾞｰｻﾌﾞﾚｲﾙ", "ﾌﾞﾚｲﾙﾉｰﾄ",  "BCP1",
    "ET",            "ﾌﾞﾚｲﾙﾍﾞｰｼｯｸ",   "BT-2000",   "ESA600/919", "BT-201",  "DOG-Basic",  "DOG-Pro",
    "DOG-Multi",
};
const char* const kPaperWidthRows[5] = {"８インチ", "８．５インチ", "９インチ", "９．５インチ", "１０インチ"};
const char* const kPaperHeightRows[9] = {"１０インチ", "１０．５インチ", "１１インチ", "１１．５インチ", "１２インチ",
                                         "１２．５インチ", "１３インチ", "１３．５インチ", "１４インチ"};

long BaudOfSpeed(int speedId) {
    if (speedId < 0 || speedId >= kSpeedCount) speedId = kDefaultSpeed;
    return kBaudTable[static_cast<std::size_t>(speedId)];
}

BraillePrinterSettings::BraillePrinterSettings() {
    constexpr int kSlowWaits[5] = {35, 30, 25, 20, 15};
    for (int i = 0; i < kSpeedCount; ++i) {
        comWait[static_cast<std::size_t>(i)] = i < 5 ? kSlowWaits[i] : 10;
        sendBuffer[static_cast<std::size_t>(i)] = i < 8 ? 8 : 4;
    }
}

int BraillePrinterSettings::Wait() const {
    const int id = speedId >= 0 && speedId < kSpeedCount ? speedId : kDefaultSpeed;
    const int wait = comWait[static_cast<std::size_t>(id)];
    return wait > 0 ? wait : 0;
}

int BraillePrinterSettings::SendBuffer() const {
    const int id = speedId >= 0 && speedId < kSpeedCount ? speedId : kDefaultSpeed;
    const int size = sendBuffer[static_cast<std::size_t>(id)];
    return size > 0 ? size : 1;
}

bool HasPaperSize(int model) { return model >= 26 && model <= 28; }

bool IsPortUsable(int index, DWORD displayAnswer) {
    if (displayAnswer != 0) {
        const int high = static_cast<int>(displayAnswer >> 16);
        if ((high == 0 ? 0 : high - 1) == index) return true;
    }
    if (index < 0) return false;
    const std::string path = plat::ComDevicePath(static_cast<unsigned>(index + 1));
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::vector<PrinterOutputRow> BuildOutputRows(const PrinterOutputSources& sources) {
    std::vector<PrinterOutputRow> rows;
    for (int slot = 0; slot < 3; ++slot)
        if (sources.lptBases[static_cast<std::size_t>(slot)] != 0)
            rows.push_back({Format("LPT%ld", slot + 1), kPortDriver | static_cast<DWORD>(slot + 1)});
    rows.push_back({kDriverRow, kPortDriver | 1});
    int index = 0;
    for (const std::string& data : sources.serialValues) {
        PrinterOutputRow row;
        const bool named = SerialRow(data.substr(0, 259), &row);
        if (named) rows.push_back(row);
        if (named && index >= 256) break;
        ++index;
    }
    if (rows.size() == 1) {
        const int high = static_cast<int>(sources.displayAnswer >> 16);
        const int displayIndex = sources.displayAnswer == 0 ? -1 : (high == 0 ? 0 : high - 1);
        for (int i = 0; i < 4; ++i) {
            if (i == displayIndex || (sources.portUsable && sources.portUsable(i)))
                rows.push_back({Format("COM%ld", i + 1), static_cast<DWORD>(i + 1)});
        }
    }
    if (sources.usbAvailable) rows.push_back({"USB", kPortUsb});
    return rows;
}

int SelectOutputRow(const std::vector<PrinterOutputRow>& rows, DWORD* port) {
    std::string wanted;
    if (*port == kPortUsb) wanted = "USB";
    else if (IsDriverPortWord(*port)) wanted = kDriverRow;
    else wanted = Format("COM%ld", static_cast<long>(PortNumber(*port)));
    // The whole row text must match: "COM1" is not the row of COM10.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (EqualsNoCase(rows[i].text, wanted)) return static_cast<int>(i);
    if (rows.size() < 2) {
        *port = 0;
        return -1;
    }
    *port = rows[1].port;
    return 1;
}

const SettingsRefusal* CheckPrinterSettings(const std::vector<PrinterOutputRow>& rows, int outputRow, int model) {
    static const SettingsRefusal kEmpty = {
        "有効な出力先が存在しません。\n設定をキャンセルするか、使用しないに設定してください。",
        "ﾕｰｺｰﾅ ｼｭﾂﾘｮｸｻｷｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ", "ｴﾗｰ  ﾕｰｺｰﾅ ｼｭﾂﾘｮｸｻｷｶﾞ ｿﾝｻﾞｲ ｼﾏｾﾝ"};
    static const SettingsRefusal kNone = {"有効な出力先を設定してください。", "ﾕｰｺｰﾅ ｼｭﾂﾘｮｸｻｷｦ ｾｯﾃｲ ｼﾃ ｸﾀﾞｻｲ",
                                          "ｴﾗｰ  ﾕｰｺｰﾅ ｼｭﾂﾘｮｸｻｷｦ ｾｯﾃｲ ｼﾃ ｸﾀﾞｻｲ"};
    static const SettingsRefusal kUsb = {"指定の点字プリンタはUSBによる出力ができません。",
                                         "ｼﾃｲﾉ ﾃﾝｼﾞ ﾌﾟﾘﾝﾀﾜ USB ﾆ ﾖﾙ ｼｭﾂﾘｮｸｶﾞ ﾃﾞｷﾏｾﾝ",
                                         "ｴﾗｰ  ｼﾃｲﾉ ﾃﾝｼﾞ ﾌﾟﾘﾝﾀﾜ USB ﾆ ﾖﾙ ｼｭﾂﾘｮｸｶﾞ ﾃﾞｷﾏｾﾝ｡"};
    if (rows.empty()) return &kEmpty;
    if (outputRow < 0 || outputRow >= static_cast<int>(rows.size())) return &kNone;
    if (rows[static_cast<std::size_t>(outputRow)].port == kPortUsb && model != 25 && model != 29) return &kUsb;
    return nullptr;
}

FocusTexts PrinterSetFocusTexts(int speechMode, PrinterSetControl focus, const std::string& rowText, DWORD port,
                                int paperValue) {
    static const char* const kModeTexts[8] = {"",
                                              "ﾃﾝｼﾞ ﾌﾟﾘﾝﾀ ｾｯﾃｲ ｷｼｭ  t ",
                                              " ｷｼｭ  t ",
                                              "ｼｭﾂﾘｮｸｻｷ  o ",
                                              "ﾂｰｼﾝ ｿｸﾄﾞ  s ",
                                              "ﾃﾞｰﾀﾋﾞｯﾄ  d ",
                                              "ｲﾝｻﾂ ﾖｰｼﾊﾊﾞ  w ",
                                              "ｲﾝｻﾂ ﾖｰｼﾁｮｰ  h "};
    FocusTexts t;
    t.spoken = speechMode >= 0 && speechMode < 8 ? kModeTexts[speechMode] : "";
    const bool selected = !rowText.empty();
    const long inches = paperValue / 10, tenth = paperValue % 10;
    std::string spokenInches = Format("%ld", inches), shownInches = Format("%ld", inches);
    if (tenth != 0) {
        spokenInches += "ﾃﾝ " + Format("%ld", tenth);
        shownInches += "." + Format("%ld", tenth);
    }
    spokenInches += "ｲﾝﾁ";
    shownInches += "ｲﾝﾁ";
    switch (focus) {
    case PrinterSetControl::kOk:
        t.spoken = t.display = "ｵｰｹｰ";
        break;
    case PrinterSetControl::kCancel:
        t.spoken = t.display = "ｷｬﾝｾﾙ";
        break;
    case PrinterSetControl::kModel:
        if (selected) t.spoken += rowText, t.display = " ｷｼｭ  t " + rowText;
        break;
    case PrinterSetControl::kSpeed:
        if (selected) t.spoken += rowText + "  ﾋﾞｰﾋﾟｰｴｽ", t.display = "ﾂｰｼﾝ ｿｸﾄﾞ  s " + rowText + " bps";
        break;
    case PrinterSetControl::kDataBits:
        if (selected) t.spoken += rowText, t.display = "ﾃﾞｰﾀ ﾋﾞｯﾄ  d " + rowText;
        break;
    case PrinterSetControl::kOutput:
        if (!selected) break;
        if (IsDriverPortWord(port)) {
            t.spoken += "ﾌﾟﾘﾝﾀ ﾄﾞﾗｲﾊﾞ";
            t.display = "ｼｭﾂﾘｮｸｻｷ ｰｰﾀ ﾌﾟﾘﾝﾀ ﾄﾞﾗｲﾊﾞ";
        } else if (port == kPortUsb) {
            t.spoken += "ﾕｰｴｽﾋﾞｰ";
            t.display = "ｼｭﾂﾘｮｸｻｷ ｰｰﾀ usb";
        } else {
            t.spoken += "ｺﾑ" + Format("%ld", static_cast<long>(PortNumber(port)));
            t.display = "ｼｭﾂﾘｮｸｻｷ ｰｰﾀ com" + Format("%ld", static_cast<long>(PortNumber(port)));
        }
        break;
    case PrinterSetControl::kWidth:
        if (selected) t.spoken += spokenInches, t.display = "ｲﾝｻﾂ ﾖｰｼﾊﾊﾞ  w " + shownInches;
        break;
    case PrinterSetControl::kHeight:
        if (selected) t.spoken += spokenInches, t.display = "ｲﾝｻﾂ ﾖｰｼﾁｮｰ  h " + shownInches;
        break;
    }
    return t;
}
