#include "editor/speech/pin_device.h"

#include "editor/speech/pin_driver.h"
#include "editor/speech/pin_log.h"
#include "editor/speech/pin_messages.h"
#include "platform/core/files.h"
#include "platform/win/win.h"

namespace {

constexpr int kNabFullCell = 62;  // all six dots
constexpr int kNabBlank = 63;

// A table file as one block of `size` bytes; a short file reads as if padded
// with zeros.
bool LoadTable(const std::string& folder, const char* name, std::size_t size, std::string* out) {
    auto data = plat::ReadFile(plat::JoinPath(folder, name));
    if (!data) return false;
    data->resize(size, '\0');
    *out = std::move(*data);
    return true;
}

}  // namespace

void CPinDeviceBase::Write(std::string_view, int, int, int) {}
void CPinDeviceBase::Receive(BYTE, int, int) {}
void CPinDeviceBase::Clear() {}

BOOL CPinDeviceBase::Open(HWND client, int port, int speed, const std::string& folder) {
    m_nPort = port;
    m_nSpeed = speed;
    m_hClient = client;
    m_Flags = static_cast<BYTE>((m_Flags | kPinOpen) & ~kPinClearAfterOpen);
    std::string btf, nab, bzen;
    m_nError = 0;
    if (!LoadTable(folder, "btf.dat", kBtfSize, &btf)) {
        m_nError = kPinNoBtf;
    } else if (!LoadTable(folder, "nab.dat", kNabSize, &nab) ||
               !LoadTable(folder, "bzen.dat", kBzenSize, &bzen)) {
        m_nError = kPinNoNabOrBzen;
    }
    if (m_nError != 0) return FALSE;
    m_Lines.SetTables(btf, bzen);
    m_Nab = std::move(nab);
    return TRUE;
}

void CPinDeviceBase::PutString(std::string_view bytes, bool buffered) {
    if (!Active()) return;
    if (!buffered) {
        m_LastBlock.assign(bytes);
        pin_driver::SendBlock(m_hDriver, m_hClient, bytes);
        return;
    }
    // The send buffer has a fixed size; what does not fit is dropped.
    std::size_t room = kPinSendBufferSize - m_Send.size();
    m_Send.append(bytes.substr(0, room));
}

void CPinDeviceBase::PutByte(BYTE byte, bool buffered) {
    char c = static_cast<char>(byte);
    PutString(std::string_view(&c, 1), buffered);
}

void CPinDeviceBase::Flush() {
    if (!Active() || m_Send.empty()) return;
    m_LastBlock = m_Send;
    m_Send.clear();
    pin_driver::SendBlock(m_hDriver, m_hClient, m_LastBlock);
}

void CPinDeviceBase::SendKey(BYTE key, int count, int kind) {
    if (!m_hClient || key == 0 || count == 0) return;
    switch (kind) {
    case 0: SendMessage(m_hClient, WM_PIN_KEY, key, count); break;
    case 1: SendMessage(m_hClient, WM_PIN_CHAR, key, count); break;
    case 2: SendMessage(m_hClient, WM_PIN_KEY, key, count + kPinKeyDownOnly); break;
    case 3: SendMessage(m_hClient, WM_PIN_KEY, key, count + kPinKeyUpOnly); break;
    default: break;
    }
}

void CPinDeviceBase::PostDots(WPARAM code) {
    if (!m_hClient || code == 0) return;
    PostMessage(m_hClient, WM_PIN_DOTS, code, 0);
}

BYTE CPinDeviceBase::DotsToPins(BYTE cell) {
    // Dots 1-8 in the order of the display's pins.
    static constexpr BYTE kPins[8] = {0x80, 0x40, 0x20, 0x08, 0x04, 0x02, 0x10, 0x01};
    BYTE out = 0;
    for (int i = 0; i < 8; ++i) {
        if (cell & (1 << i)) out |= kPins[i];
    }
    return out;
}

CPinDevice::CPinDevice(int model) : m_Row(FindPinModel(model)) {
    if (!m_Row) m_Row = FindPinModel(1);
    m_nModel = m_Row->id;
    m_nCells = m_Row->cells;
    m_Keys = m_Row->keys;
}

void CPinDevice::PutCell(BYTE cell, bool) {
    BYTE value = cell == kPinBlank ? 0 : cell;
    switch (m_Row->kind) {
    case PinCellKind::Raw: PutByte(value, true); break;
    case PinCellKind::CellZero:
        PutByte(value, true);
        PutByte(0, true);
        break;
    case PinCellKind::PinOrder: PutByte(DotsToPins(value), true); break;
    case PinCellKind::Nabcc: {
        int pattern = value & 0x3F;
        PutByte(static_cast<BYTE>(m_Nab[pattern == 0 ? kNabBlank : pattern - 1]), true);
        break;
    }
    }
}

void CPinDevice::PutFill(PinFill fill, int cells) {
    for (int i = 0; i < cells; ++i) {
        if (fill == PinFill::None) return;
        PutByte(0, true);
        if (fill == PinFill::ZeroPair) PutByte(0, true);
    }
}

void CPinDevice::Write(std::string_view text, int cursorFrom, int cursorTo, int mode) {
    m_Send.clear();
    m_nLastWriteMode = (mode == 2 && cursorFrom == 0) ? 3 : mode;
    PutString(m_Row->header, true);
    if (mode != 5) {
        static constexpr int kBuilderMode[5] = {kBuildCells, kBuildCells, kBuildText, kBuildTextRead,
                                                kBuildTextAll};
        int builderMode = mode >= 0 && mode < 5 ? kBuilderMode[mode] : kBuildCells;
        m_Lines.BuildLines(text, builderMode, cursorFrom, cursorTo, m_nCells, m_nLastWriteMode);
    }
    std::string line = m_Lines.Line(m_Lines.ShowIndex());
    if (static_cast<int>(line.size()) > m_nCells) line.resize(static_cast<std::size_t>(m_nCells));
    bool cursorShown = (m_Flags & kPinCursorStyleMask) != 0;
    bool nabcc = m_Row->kind == PinCellKind::Nabcc;
    // In a translated text a cursor range on a character display is enclosed
    // in full cells, so that its own characters stay readable.
    bool enclose = nabcc && m_nLastWriteMode != 0;
    bool inRun = false;
    for (char ch : line) {
        BYTE cell = static_cast<BYTE>(ch);
        if (!cursorShown && cell >= kPinCursorBits) cell &= static_cast<BYTE>(~kPinCursorBits);
        bool marked = cell >= kPinCursorBits;
        if (nabcc && marked && !enclose) {
            PutByte(static_cast<BYTE>(m_Nab[kNabFullCell]), true);
            continue;
        }
        if (enclose && marked != inRun) {
            PutByte(static_cast<BYTE>(m_Nab[kNabFullCell]), true);
            inRun = marked;
        }
        PutCell(cell, false);
    }
    if (inRun) PutByte(static_cast<BYTE>(m_Nab[kNabFullCell]), true);
    PutFill(m_Row->pad, m_nCells - static_cast<int>(line.size()));
    PutString(m_Row->trailer, true);
    Flush();
}

void CPinDevice::Clear() {
    m_Send.clear();
    PutString(m_Row->header, true);
    PutFill(m_Row->blank, m_nCells);
    PutString(m_Row->trailer, true);
    Flush();
}

void CPinDevice::RouteCursor(int index, int cursorPosition) {
    int position = (cursorPosition / m_nCells) * m_nCells + index;
    if (position == 0) {
        SendKey(VK_HOME, 1, 0);
    } else {
        SendKey(static_cast<BYTE>(kPinRoutingKey), position, 0);
    }
}

void CPinDevice::Navigate(int index, int cursorPosition, int offset) {
    PinLog("ｺｺ12\n");
    if (index == kNavPanForward || index == kNavPanBack) {
        bool forward = index == kNavPanForward;
        if (m_nLastWriteMode < 3) {
            // A line of cells with the cursor: move the cursor a segment on,
            // or ask for the next line past either end.
            int segment = (cursorPosition / m_nCells) * m_nCells;
            if (forward) {
                int position = segment + m_nCells;
                if (m_nTextLength + offset <= position) {
                    PostDots(kPinNextLine);
                } else {
                    SendKey(static_cast<BYTE>(kPinRoutingKey), position, 0);
                }
            } else if (segment == 0) {
                PostDots(kPinPreviousLine);
            } else {
                SendKey(static_cast<BYTE>(kPinRoutingKey), segment - 1, 0);
            }
            return;
        }
        int show = m_Lines.ShowIndex();
        if (forward && show < m_Lines.LineCount() - 1) ++show;
        if (!forward && show > 0) --show;
        m_Lines.SetShowIndex(show);
        Write({}, 0, 0, 5);
        return;
    }
    PinNavKey key = PinNavigationKey(index);
    if (!m_hClient || key.vk == 0) {
        PinLog("ｺｺ13\n");
        return;
    }
    if (!key.ctrl) {
        PinLog("ｺｺ2\n");
        SendKey(key.vk, 1, 0);
        return;
    }
    // The owner reads Ctrl from the key state while it handles the key.
    PinLog("ｺｺ3\n");
    BYTE state[256];
    GetKeyboardState(state);
    BYTE saved = state[VK_CONTROL];
    state[VK_CONTROL] |= 0x80;
    SetKeyboardState(state);
    SendKey(key.vk, 1, 0);
    GetKeyboardState(state);
    state[VK_CONTROL] = static_cast<BYTE>(saved & ~0x80);
    SetKeyboardState(state);
}

void CPinDevice::SystemKey(BYTE vk, BYTE modifiers) {
    // modifiers: bit 2 Ctrl, bit 3 Alt, as the display reports them.
    if (modifiers & 0x04) keybd_event(VK_CONTROL, 0, 0, 0);
    if (modifiers & 0x08) keybd_event(VK_MENU, 0, 0, 0);
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    if (modifiers & 0x08) keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    if (modifiers & 0x04) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

void CPinDevice::PressAlt() {
    keybd_event(VK_MENU, 0, 0, 0);
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
}
