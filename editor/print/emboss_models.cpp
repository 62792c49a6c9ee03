#include "editor/print/emboss_models.h"

#include <iterator>

namespace {

using namespace std::string_view_literals;
using F = EmbossFamily;
using K = EmbossCellKind;

constexpr std::string_view kEsaEnd = "\x1B\x1B\x46\x30\x30"sv;
constexpr std::string_view kEsaBack = "\x1B\x1B\x46\x30\x37\r\n\x1B\x1B\x46\x31\x34"sv;
constexpr std::string_view kBtBack = "\x1B\x6C\x39\r\n\x1B\x6C\x70"sv;
constexpr std::string_view kDogEnd = "\x03"sv;

// Names are the dialog's texts; the half-width katakana ones become Shift-JIS
// bytes at compile time.
constexpr EmbossModel kModels[kEmbossModelCount] = {
    {0, "BP1C", F::kPlain, K::kNabcc, {}, {}, {}, 0},
    {1, "BP1D", F::kPlain, K::kNabcc, {}, {}, {}, 0},
    {2, "BP1D-J", F::kPlain, K::kNabcc, {}, "\x1B\x5D"sv, "\x1B\x33"sv, kEmBlankEmptyLine},
    {3, "BT-3000", F::kPlain, K::kNabcc, {}, {}, kBtBack, 0},
    {4, "BT-5000", F::kPlain, K::kNabcc, {}, {}, {}, kEmKanaPrint},
    {5, "ESA-721", F::kPlain, K::kNabcc, {}, kEsaEnd, kEsaBack, kEmEsaPages},
    {6, "ESA300", F::kPlain, K::kNabcc, {}, kEsaEnd, kEsaBack, kEmEsaPages},
    {7, "NEWESA-721", F::kPlain, K::kNabcc, {}, kEsaEnd, kEsaBack, kEmEsaPages},
    {8, "ESA-731", F::kPlain, K::kOwnTable, "\x1B\x44\x1B\x53\x1B\x2B\x43\x1B\x2B\x46"sv, {}, {}, 0},
    {9, "TP32", F::kPlain, K::kNabcc, {}, {}, {}, 0},
    {10, "BPW32", F::kBpw32, K::kNabcc, {}, "\x1B\x1B\x5A"sv, {}, 0},
    {11, "ｴﾍﾞﾚｽﾄ", F::kPlain, K::kNabcc, {}, {}, {}, kEmShortBackSkip},
    {12, "ｼﾞｭﾘｴｯﾄ", F::kPlain, K::kNabcc, {}, {}, {}, kEmPadPage},
    {13, "ﾌﾞﾚｲﾙ ﾌﾞﾚｲｻﾞｰ", F::kPlain, K::kNabcc, {}, {}, {}, 0},
    {14, "ﾂﾊﾞｻ", F::kCellCommand, K::kCellCommand, "\x1B\x64"sv, {}, {}, kEmNoFormFeed},
    {15, "ﾃｨｰﾙ", F::kPlain, K::kNabcc, "\x1B\x23\x1B\x2A"sv, {}, {}, 0},
    {16, "ﾌﾞﾚｲﾛｺﾒｯﾄ", F::kPlain, K::kNabcc, {}, {}, "\x1B\x30\r\n  \r\n\x1B\x42\r\n"sv, 0},
    {17, "ﾌﾞﾚｲﾙﾒｲﾄ", F::kPlain, K::kNabcc, {}, {}, {}, 0},
    {18, "ﾊﾞｰｻﾌﾞﾚｲﾙ", F::kPlain, K::kNabcc, {}, {}, {}, 0},
    {19, "ﾌﾞﾚｲﾙﾉｰﾄ", F::kPlain, K::kNabcc, "\x1B\x1B\x40\n\x1B\x1B\x41\n"sv, {}, {}, 0},
    {20, "BCP1", F::kPlain, K::kNabcc, "\x1B\x41\x1B\x5A\x1B\x42\x1B\x6C\x57"sv, {}, {}, 0},
    {21, "ET", F::kPlain, K::kNabcc, {}, {}, {}, kEmShortBackSkip},
    {22, "ﾌﾞﾚｲﾙﾍﾞｰｼｯｸ", F::kPlain, K::kNabcc, {}, {}, {}, kEmShortBackSkip},
    {23, "BT-2000", F::kPlain, K::kNabcc, {}, {}, kBtBack, kEmKanaPrint | kEmKanaBackSkip},
    {24, "ESA600 / 919", F::kIndexed, K::kNabcc, "\x1B\x1B\x4E"sv, "\x0C\x1B\x1B\x46\x30\x30"sv, {},
     kEmFullLastLine | kEmNoFormFeed},
    {25, "BT-201", F::kPlain, K::kNabcc, {}, {}, kBtBack, kEmKanaPrint | kEmKanaBackSkip | kEmFoldAsDashes},
    {26, "DOG-Basic", F::kDog, K::kNabcc, {}, kDogEnd, {}, 0},
    {27, "DOG-Pro", F::kDog, K::kNabcc, {}, kDogEnd, {}, 0},
    {28, "DOG-Multi", F::kDog, K::kNabcc, {}, kDogEnd, {}, kEmDogKanaBlock},
    {29, "ﾙﾄﾞﾗﾝ", F::kCellProtocol, K::kNabcc, {}, {}, {}, 0},
};

// Printer characters of patterns 1-63 for the model with its own table.
constexpr BYTE kOwnTable[63] = {
    0x41, 0x2C, 0x42, 0x27, 0x4B, 0x3B, 0x4C, 0x31, 0x43, 0x49, 0x46, 0x2F, 0x4D, 0x53, 0x50, 0x32,
    0x45, 0x3A, 0x48, 0x3C, 0x4F, 0x21, 0x52, 0x33, 0x44, 0x4A, 0x47, 0x7D, 0x4E, 0x54, 0x51, 0x34,
    0x2A, 0x3E, 0x7B, 0x2D, 0x55, 0x28, 0x56, 0x35, 0x23, 0x40, 0x5C, 0x2B, 0x58, 0x39, 0x26, 0x36,
    0x3F, 0x2E, 0x7C, 0x29, 0x5A, 0x22, 0x5B, 0x37, 0x24, 0x57, 0x25, 0x30, 0x59, 0x5D, 0x38,
};

}  // namespace

const EmbossModel* FindEmbossModel(int id) {
    if (id < 0 || id >= static_cast<int>(std::size(kModels))) return nullptr;
    return &kModels[id];
}

BYTE OwnTableChar(int pattern) {
    if (pattern < 1 || pattern > 63) return 0;
    return kOwnTable[pattern - 1];
}

int TpChk(int model, int linesPerPage, bool kanaPrint) {
    const int b = linesPerPage;
    if (model == 10) return 1;
    if ((model == 23 || model == 25) && kanaPrint) return 0;
    switch (model) {
    case 2: case 3: case 9: case 16: case 23: case 25:
        return (b < 20 || b >= 35) ? 1 : 0;
    case 5: case 6: case 7:
        return b < 20 ? 1 : 0;
    case 26: case 27: case 28:
        return b <= 18 ? 1 : 0;
    default:
        return 0;
    }
}
