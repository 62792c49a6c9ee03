/*
 * Turns PC key events and finished display chords into a TenjiKeyResult: a command code, a word
 * call or text. Init loads the tables and the key map; RebuildKeyTable must then resolve key
 * positions into scan codes for the current family before dot and command keys can match.
 * TranslateKeyMsg gathers key-downs in the chord bytes and, at a release, passes the finished
 * chord to WriteCommand, WriteWordCall or OutputCharacter, while ChordToText reaches the same
 * writers with a chord that is already complete. The chord bytes and the key map are static and
 * shared by all translator objects; the mode, scan codes and tables belong to each object.
 */
#include "editor/doc/key_translator.h"

#include <cstring>
#include <new>
#include <optional>

#include "editor/doc/tenji_line.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"

std::int32_t CBrailleKeyTranslator::s_KeyMap[kLayouts][kKeyFunctions];
BYTE CBrailleKeyTranslator::s_ChordFlags = 0;
// Cells of the dots pressed so far, ORed together. The low six bits are the dots, and 0 means that
// no dot has been pressed.
BYTE CBrailleKeyTranslator::s_ChordDots = 0;
int CBrailleKeyTranslator::s_RomajiRow = 0;

namespace {

const char kKanaFile[] = "KAN.dat";
const char kRomajiFile[] = "roomaji.dat";
const char kNabccFile[] = "nab.dat";
const char kAtKeysFile[] = "dosvkey.dat";
const char kPc98KeysFile[] = "neckey.dat";
const char kKeyMapFile[] = "KeyMap.Dat";
const char kFactoryKeyMapFile[] = "OrgKMap.Dat";
constexpr std::size_t kKeyTableFileSize = kKeyPositions * 4;  // 276

constexpr int kPc98SpaceCode = 0x34;

// The built-in map is what a fresh process starts with.
struct KeyMapInit {
    // Does not depend on the order in which globals of different files are constructed:
    // kBuiltInKeyMap holds only constants and is filled before any constructor runs.
    KeyMapInit() { CBrailleKeyTranslator::ResetKeyMap(); }
} g_keyMapInit;

// Reads a table of a fixed size. A missing file and a short file are told
// apart so that the caller can say which went wrong.
enum class TableRead { kOk, kMissing, kShort };
TableRead ReadTable(const char* name, BYTE* dest, std::size_t size) {
    std::optional<std::string> bytes = plat::ReadFile(plat::JoinPath(plat::ProgramFolder(), name));
    if (!bytes) return TableRead::kMissing;
    // Bytes beyond the table size are ignored; after a short read dest is unchanged.
    if (bytes->size() < size) return TableRead::kShort;
    std::memcpy(dest, bytes->data(), size);
    return TableRead::kOk;
}

BYTE DotCell(int dot) { return PatternToCell(static_cast<BYTE>(1 << dot)); }  // dot 0-5

void WriteCommand(TenjiKeyResult* out, int code) {
    out->data[0] = TenjiKeyResult::kResultCommand;
    out->data[1] = static_cast<BYTE>(code);
    out->data[2] = 0;
}

}  // namespace

CBrailleKeyTranslator::CBrailleKeyTranslator() = default;

void CBrailleKeyTranslator::ResetChord() {
    s_ChordFlags = 0;
    s_ChordDots = 0;
}

void CBrailleKeyTranslator::ResetRomaji() { s_RomajiRow = 0; }

void CBrailleKeyTranslator::ResetKeyMap() { std::memcpy(s_KeyMap, kBuiltInKeyMap, sizeof(s_KeyMap)); }

void CBrailleKeyTranslator::FreeTables() {
    m_Kana.reset();
    m_Romaji.reset();
    m_Nabcc.reset();
}

bool CBrailleKeyTranslator::Init() {
    // Tables of an earlier Init go first, and each failure below frees again, so IsReady never
    // reports a half-loaded set.
    FreeTables();
    m_Error = kErrNone;
    m_Kana.reset(new (std::nothrow) BYTE[kKanaFileSize]());
    m_Romaji.reset(new (std::nothrow) BYTE[kRomajiFileSize]());
    if (!m_Kana || !m_Romaji) {
        FreeTables();
        m_Error = kErrNoMemory;
        return false;
    }
    m_Nabcc.reset(new (std::nothrow) BYTE[kNabccFileSize]());
    if (!m_Nabcc) {
        FreeTables();
        m_Error = kErrNoNabccMemory;
        return false;
    }

    // On this system there is no drive A: that could be a fixed disk, so a
    // keyboard of neither family is taken for an AT keyboard.
    const char* keysFile = m_SpaceScanCode == kPc98SpaceCode ? kPc98KeysFile : kAtKeysFile;
    BYTE keyBytes[kKeyTableFileSize];
    const TableRead reads[] = {
        ReadTable(kKanaFile, m_Kana.get(), kKanaFileSize),
        ReadTable(keysFile, keyBytes, kKeyTableFileSize),
        ReadTable(kRomajiFile, m_Romaji.get(), kRomajiFileSize),
        ReadTable(kNabccFile, m_Nabcc.get(), kNabccFileSize),
    };
    // All four reads have been tried by now, and the first failure in list order sets the error: a
    // short KAN.dat together with a missing nab.dat gives kErrShortFile.
    for (TableRead r : reads) {
        if (r == TableRead::kOk) continue;
        // A short table would leave part of it unset and every later key or
        // cell that reaches that part would give garbage: refuse it as well.
        FreeTables();
        m_Error = r == TableRead::kMissing ? kErrNoFile : kErrShortFile;
        return false;
    }
    // The scan codes are replaced only after all the reads succeeded, so a failed Init keeps the
    // former ones. The key members derived from them are not refreshed here; that takes a call of
    // RebuildKeyTable.
    for (int i = 0; i < kKeyPositions; ++i) m_KeyTable[i] = plat::GetI32(keyBytes + 4 * i);

    m_OutputMarks[0] = ' ';
    m_OutputMarks[1] = '\f';
    m_OutputMarks[2] = '\r';
    m_OutputMarks[3] = 0;
    std::int32_t map[kLayouts * kKeyFunctions];
    // A missing or rejected KeyMap.Dat does not fail Init. s_KeyMap keeps the layouts it has, and
    // the 0 stored here makes Save write the file.
    m_KeyMapRead = LoadKeyMap(map, false, &m_KeyMapStatus) ? 1 : 0;
    if (m_KeyMapRead) std::memcpy(s_KeyMap, map, sizeof(s_KeyMap));
    return true;
}

void CBrailleKeyTranslator::Save() {
    // A map that was read is not written back here, so layouts changed later with SetKeyLayout
    // reach the file only through SaveKeyMap.
    if (!m_KeyMapRead) SaveKeyMap();
    FreeTables();
}

int CBrailleKeyTranslator::ScanCodeOf(int position) const {
    if (position < 0 || position >= kKeyPositions) return -1;
    return m_KeyTable[position];
}

bool CBrailleKeyTranslator::IsBrailleKey(int code) const {
    // Dropping bit 7 makes a release match its press: 0x9E and 0x1E both look up 0x1E.
    const int key = code & 0x7F;
    for (std::int32_t scan : m_KeyTable)
        if (scan == key) return true;
    return false;
}

// ---- Key map ------------------------------------------------------------------

bool CBrailleKeyTranslator::GetKeyLayout(unsigned layout, std::int32_t keys[kKeyFunctions]) const {
    if (layout >= kLayouts) return false;
    std::memcpy(keys, s_KeyMap[layout], sizeof(s_KeyMap[layout]));
    return true;
}

// Checks the whole layout before copying, so a refused one leaves the old row intact. Move-to-cell
// keys are looked up in s_KeyMap at each event and change at once; dot, zero-dot, switch and
// command keys are cached in each object and change only with RebuildKeyTable.
bool CBrailleKeyTranslator::SetKeyLayout(unsigned layout, const std::int32_t keys[kKeyFunctions]) {
    if (layout >= kLayouts) return false;
    // The positions index the scan-code table; one outside it would make
    // every later key look up memory that is not the table.
    for (int i = 0; i < kKeyFunctions; ++i)
        if (keys[i] < 0 || keys[i] >= kKeyPositions) return false;
    std::memcpy(s_KeyMap[layout], keys, sizeof(s_KeyMap[layout]));
    return true;
}

// Writes layout 0 and then layout 1 in the order LoadKeyMap expects, four bytes per position:
// function 6 of layout 1 lands at byte 4 + 4 x (30 + 6) = 148.
bool CBrailleKeyTranslator::SaveKeyMap() const {
    std::string bytes(kKeyMapFileSize, '\0');
    BYTE* p = reinterpret_cast<BYTE*>(bytes.data());
    std::memcpy(p, kKeyMapHeader, sizeof(kKeyMapHeader));
    for (int l = 0; l < kLayouts; ++l)
        for (int f = 0; f < kKeyFunctions; ++f)
            plat::PutI32(p + 4 + 4 * (l * kKeyFunctions + f), s_KeyMap[l][f]);
    return plat::ReplaceFileWith(plat::JoinPath(plat::ProgramFolder(), kKeyMapFile), bytes);
}

bool CBrailleKeyTranslator::LoadKeyMap(std::int32_t map[kLayouts * kKeyFunctions], bool factory,
                                       KeyMapStatus* status) {
    KeyMapStatus dummy;
    KeyMapStatus& st = status ? *status : dummy;
    std::optional<std::string> bytes = plat::ReadFile(
        plat::JoinPath(plat::ProgramFolder(), factory ? kFactoryKeyMapFile : kKeyMapFile));
    if (!bytes) {
        st = kKeyMapMissing;
        return false;
    }
    const BYTE* p = reinterpret_cast<const BYTE*>(bytes->data());
    if (bytes->size() < sizeof(kKeyMapHeader) ||
        std::memcmp(p, kKeyMapHeader, sizeof(kKeyMapHeader)) != 0) {
        st = kKeyMapBadHeader;
        return false;
    }
    // A cut-off map or a position outside the key table would send keys to
    // the wrong functions or read past the table: keep the map we have.
    if (bytes->size() < static_cast<std::size_t>(kKeyMapFileSize)) {
        st = kKeyMapShort;
        return false;
    }
    // Positions are collected locally first, so a bad one halfway through leaves the caller's map
    // untouched.
    std::int32_t read[kLayouts * kKeyFunctions];
    for (int i = 0; i < kLayouts * kKeyFunctions; ++i) {
        read[i] = plat::GetI32(p + 4 + 4 * i);
        if (read[i] < 0 || read[i] >= kKeyPositions) {
            st = kKeyMapBadPosition;
            return false;
        }
    }
    std::memcpy(map, read, sizeof(read));
    st = kKeyMapRead;
    return true;
}

void CBrailleKeyTranslator::RebuildKeyTable() {
    m_Mode &= ~tenji_mode::kStateMask;
    const int family = tenji_mode::FamilyOf(m_Mode);
    // Only these two families have a row in s_KeyMap. For other family values the members set in
    // this block keep what the last layout gave them.
    if (family == kFamilyPerkins || family == kFamilyLightBrailler) {
        const std::int32_t* layout = s_KeyMap[family];
        for (int i = 0; i < 6; ++i) m_DotKeys[i] = m_KeyTable[layout[kFnDot1 + i]];
        m_ZeroDotKeys[0] = m_KeyTable[layout[kFnZeroDotLeft]];
        m_ZeroDotKeys[1] = m_KeyTable[layout[kFnZeroDotRight]];
        m_LeftSwitchKey = m_KeyTable[layout[kFnSwitchLeft]];
        m_RightSwitchKey = m_KeyTable[layout[kFnSwitchRight]];
        for (int i = 0; i < kCommandFunctions; ++i)
            m_CommandKeys[i] = {m_KeyTable[layout[kFnCursorRight + i]], kCommandFunctionCodes[i]};
    }
    for (int i = 0; i < 6; ++i) m_FixedDotKeys[i] = m_KeyTable[kFixedDotPositions[i]];
    for (int i = 0; i < kFixedCommands; ++i)
        m_FixedCommandKeys[i] = {m_KeyTable[kFixedCommandPositions[i]], kCommandFunctionCodes[i]};
}

// ---- Chords -------------------------------------------------------------------

int CBrailleKeyTranslator::FindCommandKey(unsigned code) const {
    // Releases are never commands, so a command does not fire a second time when its key comes up.
    // Layout keys are searched before the fixed ones and win if both hold the same scan code.
    if (code >= 0x80) return -1;
    for (const KeyCode& k : m_CommandKeys)
        if (static_cast<unsigned>(k.scan) == code) return k.code;
    for (const KeyCode& k : m_FixedCommandKeys)
        if (static_cast<unsigned>(k.scan) == code) return k.code;
    return -1;
}

bool CBrailleKeyTranslator::IsPosition(unsigned code, int position) const {
    return static_cast<unsigned>(m_KeyTable[position]) == code;
}

void CBrailleKeyTranslator::AddDot(int dot) {
    s_ChordDots |= DotCell(dot);
    // Without kContent the release check in TranslateKeyMsg would treat a chord of dots alone as
    // nothing to close.
    s_ChordFlags |= chord_flag::kContent;
}

// Handles one event, and out stays untouched until something is complete. With both hands,
// pressing two dot keys only fills D; releasing either one writes the cell and resets the chord,
// and the release of the other finds no flags and gives nothing.
void CBrailleKeyTranslator::TranslateKeyMsg(unsigned code, TenjiKeyResult* out) {
    using namespace chord_flag;
    BYTE& S = s_ChordFlags;
    BYTE& D = s_ChordDots;
    const int family = tenji_mode::FamilyOf(m_Mode);
    const bool oneHand = (m_Mode & tenji_mode::kOneHand) != 0;
    const bool leftHand = (m_Mode & tenji_mode::kLeftHand) != 0;
    const bool secondHalf = (S & kSecondHalf) != 0;

    // Command keys act at their key-down; the held cursor keys wait for a release.
    const int command = FindCommandKey(code);
    if (command == kCodeCursorRight) {
        // kContent lets a cursor key held alone pass the check at the release.
        S |= kCursorRight | kContent;
    } else if (command == kCodeCursorLeft) {
        S |= kCursorLeft | kContent;
    } else if (command >= 0) {
        WriteCommand(out, command);
        // Dots already held are dropped, so they cannot join the next chord.
        ResetChord();
        return;
    }

    if (family == kFamilyPerkins || family == kFamilyLightBrailler) {
        for (int i = 0; i < 11; ++i) {
            if (static_cast<unsigned>(m_KeyTable[s_KeyMap[family][kFnMoveToCell + i]]) == code) {
                // Functions step by four cells: i = 2 gives 0x88 for cell 9, and i = 10 gives 0xA8
                // for cell 41.
                WriteCommand(out, kCodeMoveToCell + 4 * i);
                ResetChord();
                return;
            }
        }
    }

    // In one-hand input each half of the cell is typed with the keys of one
    // hand: the left-hand keys are dots 1-3 in Perkins style and dots 4-6 on
    // a light brailler.
    for (int group = 0; group < 2; ++group) {
        for (int i = 0; i < 3; ++i) {
            if (static_cast<unsigned>(m_DotKeys[group * 3 + i]) != code) continue;
            if (!oneHand) {
                AddDot(group * 3 + i);
            } else {
                // On a light brailler group 1 is the left hand: with left-hand input, its first
                // key (i = 0) adds dot 1 in the first half and dot 4 in the second. Keys of the
                // other hand add nothing.
                const bool leftKeys = (group == 0) == (family == kFamilyPerkins);
                if (leftKeys == leftHand) AddDot((secondHalf ? 3 : 0) + i);
            }
        }
    }
    // The fixed dot keys add their own dot in both halves, whichever hand is set.
    for (int i = 0; i < 6; ++i)
        if (static_cast<unsigned>(m_FixedDotKeys[i]) == code) AddDot(i);

    if (!(m_Mode & tenji_mode::kNoHandSwitch) &&
        (static_cast<unsigned>(m_LeftSwitchKey) == code ||
         static_cast<unsigned>(m_RightSwitchKey) == code)) {
        // From one-hand input either switch key returns to both hands; the choice of key matters
        // only when one-hand input starts.
        if (oneHand) {
            m_Mode &= ~tenji_mode::kOneHand;
        } else if (static_cast<unsigned>(m_LeftSwitchKey) == code) {
            m_Mode |= tenji_mode::kOneHand | tenji_mode::kLeftHand;
        } else {
            m_Mode = (m_Mode | tenji_mode::kOneHand) & ~tenji_mode::kLeftHand;
        }
        // Discards a half-typed cell, whose dots were placed under the previous hand setting.
        ResetChord();
        return;
    }

    const bool zeroDot = static_cast<unsigned>(m_ZeroDotKeys[0]) == code ||
                         static_cast<unsigned>(m_ZeroDotKeys[1]) == code;
    // In one-hand input this key stands for an empty half. In the first half it moves on without
    // kContent, so its own release closes nothing; in the second it sets kContent, so the release
    // writes the cell with the first half's dots alone.
    if (zeroDot && oneHand) {
        if (!secondHalf)
            S = static_cast<BYTE>((S & ~kContent) | kSecondHalf);
        else
            S |= kContent;
        return;
    }
    // With both hands in use, a zero-dot key acts as a line-end key.
    if (zeroDot || IsPosition(code, kPosLineEnd)) S |= kLineEndKey;
    for (int pos : kPosFirstSpaces)
        if (IsPosition(code, pos)) S |= kFirstSpace;
    if (IsPosition(code, kPosSecondSpace)) S |= kSecondSpace;

    // A press has done its work by here; what follows is for releases.
    if (code <= 0x80) return;

    // The first release closes the chord.
    if (oneHand && !secondHalf && D != 0) {
        // Clearing kContent makes the remaining releases of the first half stop at the check
        // below, so the chord waits for its second half.
        S = static_cast<BYTE>((S & ~kContent) | kSecondHalf);
        return;
    }
    if (!(S & (kFirstSpace | kSecondSpace | kContent | kLineEndKey))) return;

    // Both cursor keys together are tested first, since either test with a space key would also
    // match them.
    if (S & (kCursorRight | kCursorLeft)) {
        int cmd;
        if ((S & (kCursorRight | kCursorLeft)) == (kCursorRight | kCursorLeft))
            cmd = 29;
        else if ((S & kCursorRight) && (S & (kFirstSpace | kSecondSpace)))
            cmd = 21;
        else if ((S & kCursorLeft) && (S & (kFirstSpace | kSecondSpace)))
            cmd = 57;
        else if (S & kCursorLeft)
            cmd = 8;
        else
            cmd = 2;
        WriteCommand(out, cmd);
        ResetChord();
        return;
    }

    // The mode bit swaps the roles of the two space keys. When it is clear, dots with the first
    // space give a command and dots with the second call a word.
    const bool wordSpaceIsSecond = !(m_Mode & tenji_mode::kSpaceCallsWord);
    const BYTE commandSpace = wordSpaceIsSecond ? kFirstSpace : kSecondSpace;
    const BYTE wordSpace = wordSpaceIsSecond ? kSecondSpace : kFirstSpace;
    // 0x81, dot 1 alone, is left out because with this space key it means line end, chosen further
    // down.
    if ((S & commandSpace) && D > 0x81) {
        WriteCommand(out, D & 0x3F);
        ResetChord();
        return;
    }
    if ((S & wordSpace) && D != 0) {
        WriteWordCall(D & 0x3F, out);
        ResetChord();
        return;
    }

    // Dots typed with no space or line-end key pass through unchanged. Without dots, a space key
    // wins over a line-end key, and both space keys together still give one blank, unlike in
    // ChordToText.
    BYTE d = D;
    if (D == 0x81 && (S & commandSpace))
        d = kLineEnd;
    else if (S & (kFirstSpace | kSecondSpace))
        d = kBlankCell;
    else if (S & kLineEndKey)
        d = kLineEnd;
    OutputCharacter(d, out);
    ResetChord();
}

// Picks the group from the NABCC character first: '4' calls group 4, entry 0. Otherwise a kana
// from 0xB1 to 0xDB calls group 1 with entry 1 to 43. A pattern that fits neither leaves out as it
// was.
void CBrailleKeyTranslator::WriteWordCall(BYTE pattern, TenjiKeyResult* out) const {
    if (pattern == 0) return;
    const BYTE nabcc = m_Nabcc ? m_Nabcc[pattern - 1] : 0;
    if (nabcc >= '2' && nabcc <= '6') {
        out->data[0] = TenjiKeyResult::kResultWordCall;
        out->data[1] = static_cast<BYTE>(nabcc - '0');
        out->data[2] = 0;
        return;
    }
    // Both tables start at pattern 1, hence the index one lower and the early return for pattern
    // 0.
    const BYTE* entry = KanaEntry(0, pattern - 1);
    if (entry && entry[0] >= 0xB1 && entry[0] <= 0xDB) {  // "ｱ" to "ﾛ"
        out->data[0] = TenjiKeyResult::kResultWordCall;
        out->data[1] = 1;
        out->data[2] = static_cast<BYTE>(entry[0] - 0xB0);
        out->data[3] = 0;
    }
}

void CBrailleKeyTranslator::OutputCharacter(BYTE d, TenjiKeyResult* out) {
    if (d == 0) return;
    // NABCC is tested before the character kind and overrides it when both are set.
    if (m_Mode & tenji_mode::kNabcc) {
        if (d == kLineEnd) {
            WriteCommand(out, kCodeLineEnd);
            return;
        }
        out->data[0] = d == kBlankCell ? ' ' : (m_Nabcc ? m_Nabcc[(d & 0x3F) - 1] : 0);
        out->data[1] = 0;
        return;
    }
    if (m_Mode & tenji_mode::kCharKindMask) {
        CellToKana(d, reinterpret_cast<char*>(out->data));
        if (out->data[0] == '\r') {
            // Clears whatever CellToKana wrote, so no text remains behind the command bytes.
            std::memset(out->data, 0, sizeof(out->data));
            WriteCommand(out, kCodeLineEnd);
        }
        return;
    }
    if (d == kLineEnd) {
        WriteCommand(out, kCodeLineEnd);
        return;
    }
    out->data[0] = d;
    out->data[1] = 0;
}

// Uses neither the shared chord bytes nor the mode bit that swaps the space keys: bit 6 with dots
// is a command, bit 7 with dots a word call. If both bits are set with dots, the command wins.
void CBrailleKeyTranslator::ChordToText(unsigned chord, TenjiKeyResult* out) {
    const BYTE p = chord & 0x3F;
    const bool first = (chord & 0x40) != 0;
    const bool second = (chord & 0x80) != 0;
    if (p && first) {
        WriteCommand(out, p == 0x22 ? 64 : p);
        return;
    }
    if (p && second) {
        WriteWordCall(p, out);
        return;
    }
    BYTE d = 0;
    if (p)
        d = PatternToCell(p);
    else if (first && second)
        d = kLineEnd;
    else if (first || second)
        d = kBlankCell;
    // An empty chord arrives as 0 and leaves out unchanged.
    OutputCharacter(d, out);
}
