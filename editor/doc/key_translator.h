// Braille typing on the PC keyboard: turns scan codes and display chords into
// cells, kana, NABCC letters, command codes and word calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/doc/kana_conv.h"
#include "editor/doc/key_tables.h"
#include "platform/core/types.h"

// What a key or chord produced. The caller zeroes it before each call.
// Byte 0 says the kind: kResultCommand (code in byte 1), kResultWordCall
// (group in byte 1, entry in byte 2), kResultPinDots (the display's dots in
// byte 1; the view takes it, the translator gives none), anything else
// starts a NUL-terminated text (0 when the key gave nothing).
struct TenjiKeyResult {
    static constexpr BYTE kResultCommand = 1;
    static constexpr BYTE kResultWordCall = 3;
    static constexpr BYTE kResultPinDots = 4;

    BYTE data[32] = {};

    bool IsEmpty() const { return data[0] == 0; }
    bool IsCommand() const { return data[0] == kResultCommand; }
    bool IsWordCall() const { return data[0] == kResultWordCall; }
    bool IsPinDots() const { return data[0] == kResultPinDots; }
    bool IsText() const { return !IsEmpty() && !IsCommand() && !IsWordCall() && !IsPinDots(); }
    BYTE Code() const { return data[1]; }
    const char* Text() const { return reinterpret_cast<const char*>(data); }
};
static_assert(sizeof(TenjiKeyResult) == 32);

class CBrailleKeyTranslator {
public:
    // Why Init failed.
    enum InitError {
        kErrNone = 0,
        kErrNoMemory = 1,       // kana or romaji table
        kErrNoFile = 2,         // a table file did not open
        kErrNoNabccMemory = 4,
        kErrShortFile = 8,      // a table file is shorter than its table
    };
    // What became of KeyMap.Dat at start-up.
    enum KeyMapStatus {
        kKeyMapRead = 0,
        kKeyMapMissing,
        kKeyMapBadHeader,
        kKeyMapShort,
        kKeyMapBadPosition,  // a key position outside 0-68
    };

    CBrailleKeyTranslator();

    // Loads KAN.dat, the key scan table, roomaji.dat and nab.dat from the
    // program folder, then KeyMap.Dat over the built-in key map.
    bool Init();
    // At shutdown: writes KeyMap.Dat when it was not read, frees the tables.
    void Save();

    // True when (code AND 0x7F) is the scan code of one of the 69 keys.
    bool IsBrailleKey(int code) const;
    // One key-down (scan code) or key-up (scan code + 0x80).
    void TranslateKeyMsg(unsigned code, TenjiKeyResult* out);
    // A finished chord of the display's keys: bits 0-5 dots, bit 6 the first
    // space key, bit 7 the second.
    void ChordToText(unsigned chord, TenjiKeyResult* out);
    // Refills the key members for the current family; clears the kana state.
    void RebuildKeyTable();

    bool GetKeyLayout(unsigned layout, std::int32_t keys[kKeyFunctions]) const;
    bool SetKeyLayout(unsigned layout, const std::int32_t keys[kKeyFunctions]);
    bool SaveKeyMap() const;
    // Reads OrgKMap.Dat (factory) or KeyMap.Dat into map (layout 0, then 1).
    static bool LoadKeyMap(std::int32_t map[kLayouts * kKeyFunctions], bool factory,
                           KeyMapStatus* status = nullptr);

    // Converts one byte (cell, blank, 0x0C, 0x0D or a plain character) in the
    // current state; out has room for 32 bytes.
    void CellToKana(BYTE byte, char* out);
    static bool IsRomajiKey(int character);
    // One typed character of romaji; out (32 bytes, zeroed) gets the kana it
    // completes, often nothing.
    void RomajiToKana(int character, char* out);

    // Kana conversion state (m_Mode bits 11-18).
    int KanaState() const;
    void SetKanaState(int state);
    // The conversion flags byte (kana_flag), which callers that convert a
    // line for their own use save and put back with the mode word.
    BYTE ConversionFlags() const { return m_ConvFlags; }
    void SetConversionFlags(BYTE flags) { m_ConvFlags = flags; }

    // The chord being typed and the pending romaji row are one state for the
    // whole program; these put it back to rest.
    static void ResetChord();
    static void ResetRomaji();
    // Puts the built-in key map back (for a fresh start).
    static void ResetKeyMap();
    // The scan code the keyboard gives the space key picks the key table:
    // 0x34 PC-98 (neckey.dat), 0x39 AT (dosvkey.dat).
    void SetSpaceScanCode(int code) { m_SpaceScanCode = code; }

    int Error() const { return m_Error; }
    // The tables are loaded (Init succeeded and Save has not freed them).
    bool IsReady() const { return m_Kana && m_Nabcc; }
    bool KeyMapWasRead() const { return m_KeyMapRead != 0; }
    KeyMapStatus KeyMapLoadStatus() const { return m_KeyMapStatus; }
    int ScanCodeOf(int position) const;

    DWORD m_Mode = 0;

private:
    struct KeyCode {
        std::int32_t scan;
        std::int32_t code;
    };

    int FindCommandKey(unsigned code) const;
    bool IsPosition(unsigned code, int position) const;
    void AddDot(int dot);
    void WriteWordCall(BYTE pattern, TenjiKeyResult* out) const;
    void OutputCharacter(BYTE d, TenjiKeyResult* out);
    const BYTE* KanaEntry(int table, int x) const;
    void FreeTables();

    // Handlers of the kana conversion states; true asks for x to be
    // converted again in the new state.
    struct Out;
    bool KanaHandler(int x, Out& out);
    bool DigitsHandler(int x, Out& out);
    bool IndicatorHandler(int x, Out& out);
    bool LatinHandler(int x, Out& out);
    bool CapitalsHandler(int x, Out& out);
    bool SymbolHandler(int x, Out& out);
    void WriteMark(int x, Out& out) const;

    int m_KeyMapRead = 0;
    std::unique_ptr<BYTE[]> m_Kana;    // kKanaFileSize
    std::unique_ptr<BYTE[]> m_Romaji;  // kRomajiFileSize
    std::unique_ptr<BYTE[]> m_Nabcc;   // kNabccFileSize
    char m_OutputMarks[4] = {' ', '\f', '\r', 0};
    std::int32_t m_KeyTable[kKeyPositions] = {};
    std::int32_t m_DotKeys[6] = {};
    std::int32_t m_FixedDotKeys[6] = {};
    KeyCode m_CommandKeys[kCommandFunctions] = {};
    KeyCode m_FixedCommandKeys[kFixedCommands] = {};
    std::int32_t m_ZeroDotKeys[2] = {};
    std::int32_t m_LeftSwitchKey = 0;
    std::int32_t m_RightSwitchKey = 0;
    BYTE m_ConvFlags = 0;
    BYTE m_ConvMarks = 0;
    int m_Error = 0;
    BYTE m_CurrentCell = 0;
    BYTE m_PreviousCell = 0;
    int m_SpaceScanCode = 0x39;
    KeyMapStatus m_KeyMapStatus = kKeyMapMissing;

    static std::int32_t s_KeyMap[kLayouts][kKeyFunctions];
    static BYTE s_ChordFlags;
    static BYTE s_ChordDots;
    static int s_RomajiRow;
};

// Chord flags (s_ChordFlags).
namespace chord_flag {
constexpr BYTE kFirstSpace = 0x01;
constexpr BYTE kSecondSpace = 0x02;
constexpr BYTE kSecondHalf = 0x04;
constexpr BYTE kContent = 0x08;
constexpr BYTE kCursorRight = 0x10;
constexpr BYTE kCursorLeft = 0x20;
constexpr BYTE kLineEndKey = 0x40;
}  // namespace chord_flag
