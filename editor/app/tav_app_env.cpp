// The settings file "tav.ini": every key with its kind, range and the exact
// form in which it is written, and the reader that takes it back.
#include <climits>
#include <cstdio>

#include "editor/app/tav_app.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace {

enum class Kind {
    Digit,   // exactly one digit character
    Number,  // the leading digits of the value
    OnOff,   // "ON" or "OFF", any case
    Text,    // the rest of the line
    Colour,  // red,green,blue
    Custom,  // read by its own function
};

struct EnvKey {
    const char* section;  // set on the first key of a section
    const char* name;
    Kind kind;
    int lo;
    int hi;
    int CTavApp::*num;
    std::string CTavApp::*text;
    DWORD CTavApp::*colour;
    int (*get)(const CTavApp&);   // for values kept in packed bytes
    void (*set)(CTavApp&, int);
    bool (*valid)(int);           // a further test of a value in lo..hi
    bool (*read)(CTavApp&, std::string_view value);
    void (*write)(const CTavApp&, const EnvKey&, std::string& out);
    const char* form;  // the line's form; null for keys that are only read
};

// ---- value parsing ----

bool EqualNoCase(std::string_view a, std::string_view b) { return plat::SjisEqualNoCase(a, b); }

bool StartsNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

// The number the value starts with. False when it does not start with a
// digit, or when the number is too large for any range.
bool LeadingNumber(std::string_view v, int* out) {
    if (v.empty() || v[0] < '0' || v[0] > '9') return false;
    long long n = 0;
    for (std::size_t i = 0; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > INT_MAX) return false;
    }
    *out = static_cast<int>(n);
    return true;
}

bool InRange(const EnvKey& k, int v) { return v >= k.lo && v <= k.hi && (!k.valid || k.valid(v)); }

bool ParseColour(std::string_view v, DWORD* out) {
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        std::size_t comma = v.find(',');
        std::string_view part = v.substr(0, comma);
        if (!LeadingNumber(part, &rgb[i]) || rgb[i] > 255) return false;
        if ((i < 2) != (comma != std::string_view::npos)) return false;
        if (comma != std::string_view::npos) v.remove_prefix(comma + 1);
    }
    *out = static_cast<DWORD>(rgb[0]) | (static_cast<DWORD>(rgb[1]) << 8) |
           (static_cast<DWORD>(rgb[2]) << 16);
    return true;
}

// "COM" followed by a port number 1-256. `port` is left alone on refusal.
bool ParseCom(std::string_view v, int* port) {
    int n;
    if (!StartsNoCase(v, "COM") || !LeadingNumber(v.substr(3), &n) || n < 1 || n > 256) return false;
    *port = n;
    return true;
}

// ---- line forms ----

std::string Dec(long long v) { return std::to_string(v); }

// Fills a line form: the first "%s" takes the key, the next placeholder
// ("%d", "%u", "%ld", "%s") the value text, any further ones `more`.
std::string Line(const char* form, std::string_view key, std::string_view value,
                 std::initializer_list<std::string_view> more = {}) {
    std::string out;
    int used = 0;
    auto next = more.begin();
    for (const char* p = form; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == 'l') ++p;
        if (used == 0) {
            out += key;
        } else if (used == 1) {
            out += value;
        } else if (next != more.end()) {
            out += *next++;
        }
        ++used;
    }
    return out;
}

// ---- packed bytes ----

int Bits(BYTE b, int shift, int mask) { return (b >> shift) & mask; }

BYTE WithBits(BYTE b, int shift, int mask, int v) {
    return static_cast<BYTE>((b & ~(mask << shift)) | ((v & mask) << shift));
}

// ---- custom readers and writers ----

bool ReadFontSize(CTavApp& a, std::string_view v) {
    int n;
    if (!LeadingNumber(v, &n) || n < 10 || n > 144) return false;
    a.m_lFontSize = n;
    return true;
}

void WriteFontSize(const CTavApp& a, const EnvKey& k, std::string& out) {
    out += Line(k.form, k.name, Dec(a.m_lFontSize), {"10", "144"});
}

// Fold-line rows: numbers between the first row after a page-number line and
// 64, collected so that the list rises and no row directly follows another.
bool ReadRevMap(CTavApp& a, std::string_view v) {
    const int first = a.m_bPageLine ? 2 : 1;
    std::vector<int> rows;
    while (rows.size() < 11) {
        std::size_t comma = v.find(',');
        std::string_view tok = v.substr(0, comma);
        int n;
        if (tok.size() >= 1 && tok.size() <= 3 && LeadingNumber(tok, &n) && n >= first && n <= 64) {
            if (rows.empty() || n > rows.back() + 1) {
                rows.push_back(n);
            } else if (n < rows.back()) {
                rows.push_back(rows.back());
                rows[rows.size() - 2] = n;
            }  // equal, or just one more: the list does not change
        }
        if (comma == std::string_view::npos) break;
        v.remove_prefix(comma + 1);
    }
    if (rows.empty()) return false;
    a.m_byRevMap.fill(0);
    for (std::size_t i = 0; i < rows.size() && i < a.m_byRevMap.size(); ++i) {
        a.m_byRevMap[i] = static_cast<BYTE>(rows[i]);
    }
    return true;
}

void WriteRevMap(const CTavApp& a, const EnvKey& k, std::string& out) {
    if (a.m_byRevMap[0] == 0) return;
    out += k.name;
    out += '=';
    for (std::size_t i = 0; i < a.m_byRevMap.size() && a.m_byRevMap[i] != 0; ++i) {
        if (i > 0) out += ',';
        out += Dec(a.m_byRevMap[i]);
    }
    out += "\t; 折れ線行\n";
}

void WriteSapiName(const CTavApp& a, const EnvKey& k, std::string& out) {
    if (a.m_nVoiceID >= 12 && a.m_nVoiceID <= 14) out += Line(k.form, k.name, a.m_strMSSAPIName);
}

bool ReadPinPort(CTavApp& a, std::string_view v) {
    int port;
    if (EqualNoCase(v, "USB")) {
        a.m_nPinDisplayPort = kPinPortUsb;
    } else if (ParseCom(v, &port)) {
        a.m_nPinDisplayPort = port - 1;
    } else {
        return false;
    }
    return true;
}

void WritePinPort(const CTavApp& a, const EnvKey& k, std::string& out) {
    if (a.m_nPinDisplayPort == kPinPortUsb) {
        out += Line("%s=USB\n", k.name, "");
    } else {
        out += Line("%s=COM%d\n", k.name, Dec(a.m_nPinDisplayPort + 1));
    }
}

bool ReadPrinterPort(CTavApp& a, std::string_view v) {
    int n;
    if (EqualNoCase(v, "USB")) {
        a.m_nTPrinterPort = 0;
    } else if (ParseCom(v, &n)) {
        a.m_nTPrinterPort = n;
    } else if (StartsNoCase(v, "LPT") && LeadingNumber(v.substr(3), &n) && n >= 1 && n <= 3) {
        a.m_nTPrinterPort = kPrinterPortLpt | n;
    } else if (LeadingNumber(v, &n) && n <= 6) {
        // The older bare form: 0-2 are LPT1-LPT3, 3-6 are COM1-COM4.
        a.m_nTPrinterPort = n <= 2 ? (kPrinterPortLpt | (n + 1)) : n - 2;
    } else {
        return false;
    }
    return true;
}

void WritePrinterPort(const CTavApp& a, const EnvKey& k, std::string& out) {
    if (a.m_nTPrinterPort == 0) {
        out += Line("%s=USB\n", k.name, "");
        return;
    }
    const char* kind = (a.m_nTPrinterPort & kPrinterPortLpt) ? "LPT" : "COM";
    out += Line("%s=%s%d\n", k.name, kind, {Dec(a.m_nTPrinterPort & 0xFFFF)});
}

// The older comma list of printer waits: value j goes to speed index 5 - j.
bool ReadOldPrinterWaits(CTavApp& a, std::string_view v) {
    bool any = false;
    for (int j = 0; j < 6; ++j) {
        std::size_t comma = v.find(',');
        int n;
        if (LeadingNumber(v.substr(0, comma), &n) && n >= 1) {
            a.m_nTPrinterComWait[5 - j] = n;
            any = true;
        }
        if (comma == std::string_view::npos) break;
        v.remove_prefix(comma + 1);
    }
    return any;
}

// Keys of one value per speed of a speed table: the prefix and the speed.
struct SpeedKey {
    const char* prefix;
    int lo;
    int hi;
    bool tenSpeeds;  // else the 15-speed table
    int& (*slot)(CTavApp&, std::size_t);
};

const SpeedKey kSpeedKeys[] = {
    {"TPrinterComWait_", 0, INT_MAX, false,
     [](CTavApp& a, std::size_t i) -> int& { return a.m_nTPrinterComWait[i]; }},
    {"TPrinterComSendBuffer_", 1, 8191, false,
     [](CTavApp& a, std::size_t i) -> int& { return a.m_nTPrinterComSendBuffer[i]; }},
    {"ExtendComWait_", 0, INT_MAX, true,
     [](CTavApp& a, std::size_t i) -> int& { return a.m_nExtendComWait[i]; }},
    {"ExtendComSendBuffer_", 1, 8191, true,
     [](CTavApp& a, std::size_t i) -> int& { return a.m_nExtendComSendBuffer[i]; }},
};

template <std::size_t N>
bool ReadSpeedKey(CTavApp& a, const SpeedKey& sk, const std::array<long, N>& speeds,
                  std::string_view key, std::string_view v) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!EqualNoCase(key, sk.prefix + Dec(speeds[i]))) continue;
        int n;
        if (LeadingNumber(v, &n) && n >= sk.lo && n <= sk.hi) sk.slot(a, i) = n;
        return true;
    }
    return false;
}

void WriteSpeedKeys(const CTavApp& a, const EnvKey& k, std::string& out) {
    for (const SpeedKey& sk : kSpeedKeys) {
        if (std::string_view(sk.prefix) != k.name) continue;
        CTavApp& m = const_cast<CTavApp&>(a);  // slot() gives write access; only read here
        const std::size_t n = sk.tenSpeeds ? kSpeeds10.size() : kSpeeds15.size();
        for (std::size_t i = 0; i < n; ++i) {
            long speed = sk.tenSpeeds ? kSpeeds10[i] : kSpeeds15[i];
            out += Line("%s%ld=%lu\n", sk.prefix, Dec(speed), {Dec(static_cast<DWORD>(sk.slot(m, i)))});
        }
    }
}

void WriteInFileId(const CTavApp& a, const EnvKey& k, std::string& out) {
    int id = a.m_nExtendInFileID < 7 ? 8 : a.m_nExtendInFileID;
    out += Line(k.form, k.name, Dec(static_cast<unsigned>(id)));
}

bool ReadExtendPort(CTavApp& a, std::string_view v) { return ParseCom(v, &a.m_nExtendComPort); }

bool ValidDisplayModel(int v) { return v <= 14 || v == 18 || v >= 20; }

// Texts of the file are cut at a two-byte character boundary.
void SetTextLimited(std::string& dest, std::string_view v, std::size_t limit) {
    std::size_t n = 0;
    while (n < v.size()) {
        std::size_t step = CTavApp::IsLeadByte(static_cast<BYTE>(v[n])) ? 2 : 1;
        if (n + step > limit) break;
        n += step;
    }
    dest.assign(v.substr(0, std::min(n, v.size())));
}

bool ReadPrinterName(CTavApp& a, std::string_view v) {
    SetTextLimited(a.m_szTPrinterName, v, 255);
    return true;
}

#define NUM(member) &CTavApp::member, nullptr, nullptr
#define TEXT(member) nullptr, &CTavApp::member, nullptr
#define COLOUR(member) nullptr, nullptr, &CTavApp::member
#define NONE nullptr, nullptr, nullptr

// Every key in the order in which the file is written.
const EnvKey kEnvKeys[] = {
    // section, name, kind, lo, hi, storage, get, set, valid, read, write, form
    {"[Input Setting]", "InputMode", Kind::Digit, 0, 7, NUM(m_nInputMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "InputCharMode", Kind::Digit, 0, 2, NUM(m_nInputCharMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; 入力文字 0:点字 1:かな点字 2:かな\n"},
    {nullptr, "InputShingleHand", Kind::OnOff, 0, 1, NUM(m_bInputShingleHand), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 片手両手切替\n"},
    {nullptr, "TenjiKeyCallWord", Kind::OnOff, 0, 1, NUM(m_bTenjiKeyCallWord), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; スペース＋点字キー OFF:コマンド機能 ON:単語呼出機能\n"},
    {nullptr, "TenKeyMode", Kind::Digit, 0, 3, NUM(m_nTenKeyMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; テンキー 0:数値 1:メニュー 2:カーソル 3:片手点字入力\n"},
    {nullptr, "InputCommandMode", Kind::Digit, 0, 1, NUM(m_nInputCommandMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; コマンド実行時 0:点字キー 1:フルキー\n"},
    {nullptr, "WordLap", Kind::OnOff, 0, 1, NUM(m_bWordLap), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 自動行末処理\n"},
    {nullptr, "UseMouseCurJump", Kind::OnOff, 0, 1, NUM(m_bUseMouseCurJump), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; マウスによるカーソルジャンプ\n"},

    {"[Format Setting]", "MaxLine", Kind::Number, 0, 64, NUM(m_nMaxLine), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; １頁行数\n"},
    {nullptr, "MaxCol", Kind::Number, 0, 45, NUM(m_nMaxCol), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; １行文字数\n"},
    {nullptr, "PageLine", Kind::OnOff, 0, 1, NUM(m_bPageLine), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 頁付け\n"},
    {nullptr, "FormAttr", Kind::Digit, 0, 2, NUM(m_nFormAttr), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; 両面印刷 0:しない 1:両面ｲﾝﾀｰﾗｲﾝ　2:両面ｲﾝﾀｰﾎﾟｲﾝﾄ\n"},
    {nullptr, "RevAttr", Kind::Digit, 0, 3, NUM(m_nRevAttr), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; 折れ線面 0:付けない 1:両面 2:奇数面 3:偶数面\n"},
    {nullptr, "RevMap", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, ReadRevMap, WriteRevMap, ""},

    {"[Voice Setting]", "VoiceID", Kind::Number, 10, 14, NUM(m_nVoiceID), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "MSSAPIName", Kind::Text, 0, 0, TEXT(m_strMSSAPIName), nullptr, nullptr, nullptr, nullptr, WriteSapiName, "%s=%s\n"},
    {nullptr, "VoiceAttr", Kind::Digit, 0, 2, NONE,
     [](const CTavApp& a) { return Bits(a.m_byVoice, 6, 3); },
     [](CTavApp& a, int v) { a.m_byVoice = WithBits(a.m_byVoice, 6, 3, v); },
     nullptr, nullptr, nullptr, "%s=%d\t; 音声発声 0:オフ 1:オン 2:ガイド\n"},
    {nullptr, "VoiceSpeed", Kind::Digit, 1, 5, NONE,
     [](const CTavApp& a) { return Bits(a.m_byVoice, 0, 15) + 1; },
     [](CTavApp& a, int v) { a.m_byVoice = WithBits(a.m_byVoice, 0, 15, v - 1); },
     nullptr, nullptr, nullptr, "%s=%d\t; 音声速度 1～5\n"},
    {nullptr, "VoiceTenji", Kind::Digit, 0, 1, NONE,
     [](const CTavApp& a) { return Bits(a.m_byVoice, 5, 1); },
     [](CTavApp& a, int v) { a.m_byVoice = WithBits(a.m_byVoice, 5, 1, v); },
     nullptr, nullptr, nullptr, "%s=%d\t; 点字読み設定 0:ノーマル読み 1:１マス読み\n"},
    {nullptr, "VoiceLineRead", Kind::OnOff, 0, 1, NUM(m_bVoiceLineRead), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 行読み設定\n"},
    {nullptr, "VoiceAutoRead", Kind::Digit, 0, 1, NONE,
     [](const CTavApp& a) { return Bits(a.m_byVoice, 4, 1); },
     [](CTavApp& a, int v) { a.m_byVoice = WithBits(a.m_byVoice, 4, 1, v); },
     nullptr, nullptr, nullptr, "%s=%d\t; 連続読み設定 0:なめらか読み 1:詳細読み\n"},
    {nullptr, "VoiceVolume", Kind::Digit, 0, 9, NONE,
     [](const CTavApp& a) { return Bits(a.m_byVoiceSub, 0, 15); },
     [](CTavApp& a, int v) { a.m_byVoiceSub = WithBits(a.m_byVoiceSub, 0, 15, v); },
     nullptr, nullptr, nullptr, "%s=%d\t; 音声ボリューム 0～9\n"},
    // A high nibble of 0 means no pitch is set yet; it is written as -2, which
    // the reader refuses, so the engine's default is taken again next time.
    {nullptr, "VoiceTone", Kind::Digit, 1, 9, NONE,
     [](const CTavApp& a) { return Bits(a.m_byVoiceSub, 4, 15) - 2; },
     [](CTavApp& a, int v) { a.m_byVoiceSub = WithBits(a.m_byVoiceSub, 4, 15, v + 2); },
     nullptr, nullptr, nullptr, "%s=%d\t; 高さ設定 1～9\n"},

    {"[PinDisplay Setting]", "PinDisplayID", Kind::Number, 0, 36, NUM(m_nPinDisplayID), nullptr, nullptr, ValidDisplayModel, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "PinDisplayPort", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, ReadPinPort, WritePinPort, ""},
    {nullptr, "PinDisplaySpeedAttr", Kind::Number, 0, 9, NUM(m_nPinDisplaySpeedAttr), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "PinDisplaySw", Kind::OnOff, 0, 1, NONE,
     [](const CTavApp& a) { return Bits(a.m_byPin, 6, 1); },
     [](CTavApp& a, int v) { a.m_byPin = WithBits(a.m_byPin, 6, 1, v); },
     nullptr, nullptr, nullptr, "%s=%s\t; 点字ディスプレイ表示\n"},
    {nullptr, "PinDisplayCursor", Kind::Digit, 0, 2, NONE,
     [](const CTavApp& a) { return Bits(a.m_byPin, 4, 3); },
     [](CTavApp& a, int v) { a.m_byPin = WithBits(a.m_byPin, 4, 3, v); },
     nullptr, nullptr, nullptr, "%s=%d\t; 点字ディスプレイカーソル 0:オフ 1:アンダーライン 2:オールマーク\n"},
    {nullptr, "PinDisplayWait", Kind::Digit, 2, 5, NONE,
     [](const CTavApp& a) { return a.m_nPinDisplayWait + 2; },
     [](CTavApp& a, int v) { a.m_nPinDisplayWait = v - 2; },
     nullptr, nullptr, nullptr, "%s=%d\t; 連続読み待ち 2～5秒\n"},

    // Printer models are 0-29; 30 would index past the model table.
    {"[Braille Printer Setting]", "TPrinterID", Kind::Number, 0, 29, NUM(m_nTPrinterID), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "TPrinterName", Kind::Custom, 0, 0, TEXT(m_szTPrinterName), nullptr, nullptr, nullptr, ReadPrinterName, nullptr, "%s=%s\n"},
    {nullptr, "TPrinterPort", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, ReadPrinterPort, WritePrinterPort, ""},
    {nullptr, "TPrinterFiller", Kind::Number, 0, 2, NUM(m_nTPrinterFiller), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "TPrinterSpeed", Kind::Number, 0, 5, NONE, nullptr,
     [](CTavApp& a, int v) { a.m_nTPrinterSpeedID = 5 - v; }, nullptr, nullptr, nullptr, nullptr},
    {nullptr, "TPrinterSpeedID", Kind::Number, 0, 14, NUM(m_nTPrinterSpeedID), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "TPrinterDataLength", Kind::Number, 0, 1, NUM(m_nTPrinterDataLength), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "TPrinterKanaPrint", Kind::OnOff, 0, 1, NUM(m_bTPrinterKanaPrint), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\n"},
    {nullptr, "TPrinterPaperWidth", Kind::Number, 80, 100, NUM(m_nTPrinterPaperWidth), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "TPrinterPaperHight", Kind::Number, 100, 140, NUM(m_nTPrinterPaperHight), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},
    {nullptr, "TPrinterComWait", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, ReadOldPrinterWaits, nullptr, nullptr},
    {nullptr, "TPrinterComWait_", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, nullptr, WriteSpeedKeys, ""},
    {nullptr, "TPrinterComSendBuffer_", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, nullptr, WriteSpeedKeys, ""},
    {nullptr, "TPrinterUseXFlow", Kind::OnOff, 0, 1, NUM(m_bTPrinterUseXFlow), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; Xフロー制御\n"},
    {nullptr, "TPrinterComSyncMode", Kind::Number, 0, 1, NUM(m_nTPrinterComSyncMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\n"},

    {"[Display Setting]", "ToolBar", Kind::OnOff, 0, 1, NUM(m_bToolBar), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; ツールバー\n"},
    {nullptr, "DialogBar", Kind::OnOff, 0, 1, NUM(m_bDialogBar), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; ダイアログバー\n"},
    {nullptr, "Ruler", Kind::OnOff, 0, 1, NUM(m_bRuler), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; ルーラー\n"},
    {nullptr, "StatusBar", Kind::OnOff, 0, 1, NUM(m_bStatusBar), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; ステータスバー\n"},
    {nullptr, "FunctionBar", Kind::OnOff, 0, 1, NUM(m_bFunctionBar), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; ファンクションバー\n"},
    {nullptr, "DisplayMode", Kind::Digit, 0, 1, NUM(m_nDisplayMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; 表示方式 0:凸面 1:凹面\n"},
    {nullptr, "CursorStyle", Kind::Digit, 0, 2, NUM(m_nCursorStyle), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; カーソル行 0:通常 1:反転 2:下線\n"},
    {nullptr, "NomalLineColor", Kind::Colour, 0, 0, COLOUR(m_clrNomalLine), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 通常行色\n"},
    {nullptr, "PageLineColor", Kind::Colour, 0, 0, COLOUR(m_clrPageLine), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 頁行色\n"},
    {nullptr, "TocLineColor", Kind::Colour, 0, 0, COLOUR(m_clrTocLine), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 見出し行色\n"},
    {nullptr, "RevLineColor", Kind::Colour, 0, 0, COLOUR(m_clrRevLine), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 折れ線行色\n"},
    {nullptr, "ScreenColor", Kind::Colour, 0, 0, COLOUR(m_clrScreen), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 背景色\n"},
    {nullptr, "FontSize", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, ReadFontSize, WriteFontSize, "%s=%ld\t; 画面表示の文字サイズ %d～%d\n"},
    {nullptr, "ColGuide", Kind::OnOff, 0, 1, NUM(m_bColGuide), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; マス目表示\n"},
    {nullptr, "ColGuideColor", Kind::Colour, 0, 0, COLOUR(m_clrColGuide), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; マス目色\n"},
    {nullptr, "CursorStyleMode", Kind::Number, 0, 1, NUM(m_nCursorStyleMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t; カーソル行 0:I字 1:ブロック\n"},

    {"[File Setting]", "DocumentPath", Kind::Text, 0, 0, TEXT(m_strDocumentPath), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 文書基本パス\n"},
    {nullptr, "UserDic", Kind::Text, 0, 0, TEXT(m_strUserDic), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t; 単語短文ファイル\n"},

    {"[Extend Document Setting]", "ExtendInFileID", Kind::Number, 7, INT_MAX, NUM(m_nExtendInFileID), nullptr, nullptr, nullptr, nullptr, WriteInFileId, "%s=%u\t;外部機器から転送するときの書式\n"},
    {nullptr, "ExtendComPort", Kind::Custom, 0, 0, NUM(m_nExtendComPort), nullptr, nullptr, nullptr, ReadExtendPort, nullptr, "%s=COM%u\t;外部機器のポート番号\n"},
    // Speed indexes are 0-9, the ten entries of the speed table.
    {nullptr, "ExtendComSpeedID", Kind::Number, 0, 9, NUM(m_nExtendComSpeedID), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t;外部機器の通信速度ID\n"},
    {nullptr, "ExtendComXFlow", Kind::OnOff, 0, 1, NUM(m_bExtendComXFlow), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\t;外部機器のフロー制御\n"},
    {nullptr, "ExtendComWait_", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, nullptr, WriteSpeedKeys, ""},
    {nullptr, "ExtendComSendBuffer_", Kind::Custom, 0, 0, NONE, nullptr, nullptr, nullptr, nullptr, WriteSpeedKeys, ""},
    {nullptr, "ExtendBmSyncMode", Kind::Number, 0, 2, NUM(m_nExtendBmSyncMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%d\t;ブレイルメモへの送受信\n"},

    {"[Trance Clipboard Setting]", "TranceClipPasteMode", Kind::Number, 0, 1, NUM(m_nTranceClipPasteMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%u\tクリップボードに貼り付けるときのモード\n"},
    {nullptr, "TranceClipCopyMode", Kind::Number, 0, 1, NUM(m_nTranceClipCopyMode), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%u\tクリップボードに複写するときのモード\n"},

    {"[Network Setting]", "UseNetwork", Kind::OnOff, 0, 1, NUM(m_bUseNetwork), nullptr, nullptr, nullptr, nullptr, nullptr, "%s=%s\n"},
};

#undef NUM
#undef TEXT
#undef COLOUR
#undef NONE

int GetInt(const CTavApp& a, const EnvKey& k) { return k.num ? a.*k.num : k.get(a); }

void SetInt(CTavApp& a, const EnvKey& k, int v) {
    if (k.num) {
        a.*k.num = v;
    } else {
        k.set(a, v);
    }
}

void ApplyValue(CTavApp& a, const EnvKey& k, std::string_view v) {
    int n;
    switch (k.kind) {
        case Kind::Digit:
            if (v.size() == 1 && v[0] >= '0' && v[0] <= '9' && InRange(k, v[0] - '0')) {
                SetInt(a, k, v[0] - '0');
            }
            break;
        case Kind::Number:
            if (LeadingNumber(v, &n) && InRange(k, n)) SetInt(a, k, n);
            break;
        case Kind::OnOff:
            if (EqualNoCase(v, "ON")) SetInt(a, k, 1);
            if (EqualNoCase(v, "OFF")) SetInt(a, k, 0);
            break;
        case Kind::Text:
            a.*k.text = std::string(v);
            break;
        case Kind::Colour: {
            DWORD c;
            if (ParseColour(v, &c)) a.*k.colour = c;
            break;
        }
        case Kind::Custom:
            if (k.read) k.read(a, v);
            break;
    }
}

void ApplyLine(CTavApp& a, std::string_view key, std::string_view value) {
    for (const EnvKey& k : kEnvKeys) {
        // Write-only rows (the per-speed prefixes) are not keys of their own.
        if (k.kind == Kind::Custom && !k.read) continue;
        if (EqualNoCase(key, k.name)) {
            ApplyValue(a, k, value);
            return;
        }
    }
    for (const SpeedKey& sk : kSpeedKeys) {
        bool done = sk.tenSpeeds ? ReadSpeedKey(a, sk, kSpeeds10, key, value)
                                 : ReadSpeedKey(a, sk, kSpeeds15, key, value);
        if (done) return;
    }
}

std::string ColourText(DWORD c) {
    return Dec(c & 0xFF) + "," + Dec((c >> 8) & 0xFF) + "," + Dec((c >> 16) & 0xFF);
}

void WriteKey(const CTavApp& a, const EnvKey& k, std::string& out) {
    if (k.write) {
        k.write(a, k, out);
        return;
    }
    if (!k.form) return;  // only read
    std::string value;
    switch (k.kind) {
        case Kind::Digit:
        case Kind::Number:
            value = Dec(GetInt(a, k));
            break;
        case Kind::OnOff:
            value = GetInt(a, k) ? "ON" : "OFF";
            break;
        case Kind::Colour:
            value = ColourText(a.*k.colour);
            break;
        case Kind::Text:
        case Kind::Custom:
            value = k.text ? a.*k.text : Dec(static_cast<unsigned>(a.*k.num));
            break;
    }
    out += Line(k.form, k.name, value);
}

}  // namespace

std::string CTavApp::EnvFilePath() {
    return plat::JoinPath(plat::JoinPath(plat::DataFolder(), "qor/tav"), "tav.ini");
}

BOOL CTavApp::LoadEnv() {
    WriteLog("CTavApp::LoadEnv() Start");
    std::optional<std::string> data = plat::ReadFile(EnvFilePath());
    if (!data) return 0;
    BOOL result = 1;
    std::string_view rest = *data;
    while (!rest.empty()) {
        std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        // Whole lines are read, however long; a file written on Windows ends
        // its lines in CR LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = line.substr(0, line.find(';'));
        if (line.empty()) continue;
        if (line[0] == '[') {
            if (StartsNoCase(line, "[InitLoad]")) result = 0;
            continue;
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        ApplyLine(*this, line.substr(0, eq), line.substr(eq + 1));
    }
    WriteLog("CTavApp::LoadEnv() End");
    return result;
}

BOOL CTavApp::SaveEnv() {
    WriteLog("CTavApp::SaveEnv() Start");
    std::string out = "; ドルフェ for Windows 設定ファイル\n";
    bool first = true;
    for (const EnvKey& k : kEnvKeys) {
        if (k.section) {
            if (!first) out += '\n';
            first = false;
            out += k.section;
            out += '\n';
        }
        WriteKey(*this, k, out);
    }
    // Written beside the old file and renamed over it: a failed write loses
    // none of the settings already on disk.
    if (!plat::ReplaceFileWith(EnvFilePath(), out)) {
        WriteLog("CTavApp::SaveEnv() TAV.INI Open err");
        return 0;
    }
    WriteLog("CTavApp::SaveEnv() End");
    return 1;
}

void CTavApp::SetVoiceInfo(BYTE voice) {
    m_byVoice = voice;
    if (m_pSpeechLink && m_pSpeechLink->IsEngineSelected()) m_pSpeechLink->SetLevel(voice);
}

void CTavApp::SetVoiceSubInfo(BYTE voiceSub) {
    m_byVoiceSub = voiceSub;
    if (m_pSpeechLink && m_pSpeechLink->IsEngineSelected()) m_pSpeechLink->SetPitch(voiceSub);
}

void CTavApp::SetVoiceSpeed(int speed) {
    if (speed < 0 || speed > 4) {
        WriteLog("CTavApp::SetVoiceSpeed(int iSpeed) Prm Falid!");
        return;
    }
    m_byVoice = WithBits(m_byVoice, 0, 15, speed);
    if (m_pSpeechLink && m_pSpeechLink->IsEngineSelected()) m_pSpeechLink->SetLevel(m_byVoice);
}

void CTavApp::SetPinInfo(BYTE pin) {
    m_byPin = pin;
    if (m_pPinLink && m_pPinLink->ConnectedModel() != 0) {
        BYTE flags = m_pPinLink->GetFlags();
        m_pPinLink->SetFlags(static_cast<BYTE>((flags & ~0x70) | (pin & 0x70)));
    }
}
