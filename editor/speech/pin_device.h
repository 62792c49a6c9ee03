// One braille display behind the display driver: the tables and send buffer
// all models share (CPinDeviceBase), and the model-specific line output,
// blanking and key decoding of one model (CPinDevice).
#pragma once

#include <string>
#include <string_view>

#include "editor/speech/pin_line.h"
#include "editor/speech/pin_models.h"
#include "platform/win/types.h"

// Bits of the device flag byte.
inline constexpr BYTE kPinOpen = 0x01;
inline constexpr BYTE kPinClearAfterOpen = 0x02;
inline constexpr BYTE kPinCursorStyleMask = 0x30;
inline constexpr BYTE kPinOutputOn = 0x40;
inline constexpr BYTE kPinInitialFlags = 0x51;  // open, underline cursor, output on

// Errors of Open.
inline constexpr int kPinNoMemory = 1;
inline constexpr int kPinNoBtf = 2;
inline constexpr int kPinNoNabOrBzen = 3;

inline constexpr std::size_t kPinSendBufferSize = 4096;

class CPinDeviceBase {
public:
    virtual ~CPinDeviceBase() = default;

    virtual void Write(std::string_view text, int cursorFrom, int cursorTo, int mode);
    virtual void Receive(BYTE byte, int cursorPosition, int offset);
    virtual void Clear();

    // Remembers port, speed and client; loads "btf.dat", "nab.dat" and
    // "bzen.dat" from `folder`. False with the error code kept on failure.
    BOOL Open(HWND client, int port, int speed, const std::string& folder);

    void PutString(std::string_view bytes, bool buffered);
    void PutByte(BYTE byte, bool buffered);
    void Flush();

    // WM_PIN_KEY / WM_PIN_CHAR to the client: kind 0 press and release, 1 a
    // character, 2 key-down only, 3 key-up only.
    void SendKey(BYTE key, int count, int kind);
    void PostDots(WPARAM code);
    static BYTE DotsToPins(BYTE cell);

    int m_nError = 0;
    int m_nModel = 0;
    int m_nCells = kPinDefaultCells;
    int m_nTextLength = 0;
    int m_nLastWriteMode = 0;
    BYTE m_Flags = kPinInitialFlags;
    int m_nPort = 0;
    int m_nSpeed = 9600;
    HWND m_hDriver = nullptr;
    HWND m_hClient = nullptr;
    std::string_view m_Keys;

    CPinLineBuilder& Lines() { return m_Lines; }
    const std::string& NabTable() const { return m_Nab; }
    // What went out in the last Flush.
    const std::string& LastBlock() const { return m_LastBlock; }

protected:
    bool Active() const { return (m_Flags & (kPinOpen | kPinClearAfterOpen)) != 0; }

    CPinLineBuilder m_Lines;
    std::string m_Nab;
    std::string m_Send;
    std::string m_LastBlock;
};

class CPinDevice : public CPinDeviceBase {
public:
    explicit CPinDevice(int model);

    void Write(std::string_view text, int cursorFrom, int cursorTo, int mode) override;
    void Receive(BYTE byte, int cursorPosition, int offset) override;
    void Clear() override;

    // Routing key `index` of the display segment that holds the cursor.
    void RouteCursor(int index, int cursorPosition);

    const PinModel& Model() const { return *m_Row; }

private:
    friend class CPinKeyDecoder;
    void PutCell(BYTE cell, bool keepMark);
    void PutFill(PinFill fill, int cells);
    void Navigate(int index, int cursorPosition, int offset);
    void Resync(const void* family, int n, int cursorPosition, int offset);
    void SystemKey(BYTE vk, BYTE modifiers);
    void PressAlt();

    const PinModel* m_Row;
    // Key decoder state: the packet so far and the accumulators.
    BYTE m_Packet[16] = {};
    int m_nPacket = 0;
    BYTE m_Acc[8] = {};
};
