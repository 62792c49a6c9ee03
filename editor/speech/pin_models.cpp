#include "editor/speech/pin_models.h"

#include "platform/win/constants.h"

using namespace std::string_view_literals;

namespace {

// Key tables.
constexpr std::string_view kT1 = "\x86\x82\x8A\x85\x91\x81\xFF\xFF\x84\x88\x82\x90\x81"sv;
constexpr std::string_view kT3 = "\x89\x82\x8A\x85\x86\x81\x8B\x87\xFF\x88\x82\x84\x81"sv;
constexpr std::string_view kT6 = "\x40\x02\x10\x80\x20\x01\x30\xC0\xFF\x08\xFF\x04\xFF"sv;
constexpr std::string_view kT8 = "\x01\x03\xFF\x02\xFF\x06\xFF\xFF\xFF\x04\x03\x05\x06"sv;
constexpr std::string_view kTD = "\xE1\x62\x63\xE4\x66\x68\x69\x6C\x70\x61\xE2\x64\xE8\xF0"sv;

// Line headers.
constexpr std::string_view kHNote40 = "\x1B\x1B\x64\x1B\x1B\x46\x1B\x1B\x47\x1B\x1B\x4D\x1B\x1B\x40"sv;
constexpr std::string_view kHNote20 = "\x1B\x1B\x40\x1B\x1B\x64\x1B\x1B\x46\x1B\x1B\x47\x1B\x1B\x4D"sv;
constexpr std::string_view kHTdc = "\x1B\x1B\x3F\x1B\x1B\x41\x1B\x1B\x46\x1B\x1B\x47\x1B\x1B\x4D"sv;
constexpr std::string_view kHNavi = "\xFF\xFF\x02\x00\x00\x00\x02"sv;
constexpr std::string_view kHNote46 = "\xFF\xFF\x00\x00\x01"sv;
constexpr std::string_view kHAlba20 = "\x1B\x42\x03\x14"sv;
constexpr std::string_view kHAlba40 = "\x1B\x42\x03\x28"sv;
constexpr std::string_view kHAlba80 = "\x1B\x42\x05\x50"sv;
constexpr std::string_view kHBm16 = "\xFF\xFF\x20\x00\x02\x00\x00\x00\xFF\xFF\x31\x00\x10\x00"sv;
constexpr std::string_view kHBm24 = "\xFF\xFF\x20\x00\x02\x00\x00\x00\xFF\xFF\x31\x00\x18\x00"sv;
constexpr std::string_view kHBm32 = "\xFF\xFF\x20\x00\x02\x00\x00\x00\xFF\xFF\x31\x00\x20\x00"sv;
constexpr std::string_view kHBm40 = "\xFF\xFF\x20\x00\x02\x00\x00\x00\xFF\xFF\x31\x00\x28\x00"sv;
constexpr std::string_view kHBm46 = "\xFF\xFF\x20\x00\x02\x00\x00\x00\xFF\xFF\x31\x00\x2E\x00"sv;
constexpr std::string_view kNone = ""sv;

constexpr std::string_view kCrLf = "\x0D\x0A"sv;
constexpr std::string_view kCr = "\x0D"sv;

using K = PinCellKind;
using F = PinFill;
using P = PinFamily;

// The models whose width is not known are given kPinDefaultCells.
constexpr PinModel kModels[kPinModelCount] = {
    {1, "ﾌﾞﾚｲﾙ ﾉｰﾄ 40A", 39, kHNote40, K::PinOrder, F::None, F::None, kNone, P::K1, kT1},
    {2, "ﾅﾋﾞｹﾞｰﾀｰ", 40, kHNavi, K::CellZero, F::ZeroPair, F::ZeroPair, kNone, P::K1, kTD},
    {3, "ﾌﾞﾚｲﾙﾉｰﾄ 20A", 18, kHNote20, K::PinOrder, F::None, F::None, kNone, P::K1, kT3},
    {4, "ﾊﾟﾜｰﾌﾞﾚｲﾙ 40", 40, kHNavi, K::CellZero, F::ZeroPair, F::ZeroPair, kNone, P::K2, kTD},
    {5, "TDC-32C", 32, kHTdc, K::Nabcc, F::None, F::None, kCrLf, P::K1, kTD},
    {6, "ﾌﾞﾚｲﾙ ﾉｰﾄ 46C/D", 46, kHNote46, K::PinOrder, F::Zero, F::Zero, kNone, P::K4, kT6},
    {7, "ﾌﾞﾚｲﾙﾗｲﾄ", 18, kNone, K::Nabcc, F::None, F::None, kCrLf, P::K8, kTD},
    {8, "ｱﾙﾊﾞ 20", 20, kHAlba20, K::Raw, F::Zero, F::Zero, kCr, P::K3, kT8},
    {9, "ｱﾙﾊﾞ 40", 40, kHAlba40, K::Raw, F::Zero, F::Zero, kCr, P::K3, kT8},
    {10, "ｱﾙﾊﾞ 80", 80, kHAlba80, K::Raw, F::Zero, F::Zero, kCr, P::K3, kT8},
    {11, "ﾅﾋﾞｹﾞｰﾀｰ 80", 80, kHNavi, K::CellZero, F::ZeroPair, F::ZeroPair, kNone, P::K1, kTD},
    {12, "BM16", 16, kHBm16, K::PinOrder, F::Zero, F::Zero, kNone, P::K5, kTD},
    {13, "ﾌﾞﾚｲﾙﾗｲﾄ 40", 40, kNone, K::Nabcc, F::None, F::None, kCrLf, P::K7, kTD},
    {14, "ﾌﾞﾚｲﾙ ﾉｰﾄ 46 / ﾌﾞﾚｲﾙﾃﾝﾀﾞｰ", 46, kHBm46, K::PinOrder, F::Zero, F::Zero, kNone, P::K5, kTD},
    {15, "", kPinDefaultCells, kNone, K::CellZero, F::None, F::None, kNone, P::K1, kTD},
    {16, "", kPinDefaultCells, kNone, K::CellZero, F::None, F::None, kNone, P::K1, kTD},
    {17, "", kPinDefaultCells, kNone, K::CellZero, F::None, F::None, kNone, P::K1, kTD},
    {18, "清華 Ver 4", 40, kHNote46, K::PinOrder, F::Zero, F::Zero, kNone, P::K4, kT6},
    {19, "", kPinDefaultCells, kNone, K::CellZero, F::None, F::None, kNone, P::K1, kTD},
    {20, "BM24", 24, kHBm24, K::PinOrder, F::Zero, F::Zero, kNone, P::K5, kTD},
    {21, "ﾊﾟｯｸﾒｲﾄ ﾎﾟｰﾀﾌﾞﾙ 20", 20, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K9, kTD},
    {22, "ﾊﾟｯｸﾒｲﾄ ﾎﾟｰﾀﾌﾞﾙ 40", 40, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K9, kTD},
    {23, "ﾌﾞﾚｲﾙｾﾝｽ", 32, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K10, kTD},
    {24, "BM32", 32, kHBm32, K::PinOrder, F::Zero, F::Zero, kNone, P::K5, kTD},
    {25, "Focus40Blue", 40, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K9, kTD},
    {26, "ﾌﾞﾚｲﾙｾﾝｽ ｵﾝﾊﾝﾄﾞ", 18, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K10, kTD},
    {27, "清華80", 80, kNone, K::PinOrder, F::Zero, F::Zero, kNone, P::K4, kT6},
    {28, "清華ﾐﾆ", 16, kNone, K::Raw, F::None, F::Zero, kNone, P::K6, kTD},
    {29, "ﾌﾞﾚｲﾙﾒﾓ40", 40, kHBm40, K::PinOrder, F::Zero, F::Zero, kNone, P::K5, kTD},
    {30, "Focus80Blue", 80, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K9, kTD},
    {31, "清華ﾐﾆ24", 24, kNone, K::Raw, F::None, F::Zero, kNone, P::K6, kTD},
    {32, "清華Ver6Pro", 40, kNone, K::Raw, F::None, F::Zero, kNone, P::K6, kTD},
    {33, "ｽﾏｰﾄﾋﾞｰﾄﾙ", kPinDefaultCells, kNone, K::CellZero, F::None, F::None, kNone, P::K1, kTD},
    {34, "Focus18Blue", 18, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K9, kTD},
    {35, "EMOTION", 40, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K10, kTD},
    {36, "ﾌﾞﾚｲﾙｾﾝｽ ｼｯｸｽ ﾎﾟﾗﾘｽ ﾐﾆ", 20, kNone, K::Raw, F::Zero, F::Zero, kNone, P::K10, kTD},
};

// Navigation index -> key sent to the owner.
constexpr PinNavKey kNavKeys[kNavCount] = {
    {VK_LEFT, false}, {VK_UP, false},  {VK_PRIOR, false}, {VK_RIGHT, false}, {VK_NEXT, false},
    {VK_DOWN, false}, {VK_HOME, true}, {VK_END, true},    {0, false},        {0, false},
    {VK_UP, false},   {0, false},      {VK_DOWN, false},  {0, false},
};

}  // namespace

const PinModel* FindPinModel(int id) {
    if (id < 1 || id > kPinModelCount) return nullptr;
    return &kModels[id - 1];
}

PinNavKey PinNavigationKey(int index) {
    if (index < 0 || index >= kNavCount) return {0, false};
    return kNavKeys[index];
}

int PinKeyIndex(std::string_view keys, BYTE byte) {
    // 0xFF fills the slots a model has no key for; a stray 0xFF from the line
    // must not act as the key of such a slot.
    if (byte == 0xFF || byte == 0) return -1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (static_cast<BYTE>(keys[i]) == byte) return static_cast<int>(i);
    }
    return -1;
}

std::string_view PinDefaultKeys() { return kTD; }
