// The editor's side of the link to the braille display driver program: finds
// or starts the driver, selects the display, registers the editor's windows as
// its clients, hands it display lines and passes the display's bytes to the
// model's key decoder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "editor/app/app_links.h"
#include "editor/speech/pin_device.h"
#include "editor/speech/pin_problem.h"
#include "platform/win/types.h"

class CPinLink : public CPinLinkControl {
public:
    CPinLink();
    ~CPinLink() override;
    CPinLink(const CPinLink&) = delete;
    CPinLink& operator=(const CPinLink&) = delete;

    BOOL Init(HWND mainWnd, int model, int cursorStyle, int port, int speed);
    void Term();
    void Clear();

    void SetFlags(BYTE flags) override;
    BYTE GetFlags() const override;
    void SetCursorStyle(int style) override;
    int ConnectedModel() const override { return m_nModel; }

    // Modes: 0 a text in braille, 1 as 0 and the next show is swallowed,
    // 2 a line of braille cell codes, 3 a text with cell-line panning when it
    // has a cursor, 4 a text of which all lines are built.
    void ShowText(std::string_view text, int cursorFrom, int cursorTo, int mode);
    // The segment of a long cell line that holds the cursor, with `tail` at
    // the right end.
    void ShowTextWithTail(std::string_view text, std::string_view tail, int cursorFrom,
                          int cursorTo, int mustShow);
    void OnReceive(BYTE byte, int cursorPosition, int offset);

    HWND SetClient(HWND wnd);
    HWND GetClient() const;
    LRESULT AddClient(HWND wnd);
    LRESULT RemoveClient(HWND wnd, BOOL clearFirst);
    LRESULT SetOwner(HWND wnd, int flag);
    LRESULT Suspend(int release, BOOL findFirst);

    BOOL StartDriver(HWND mainWnd);
    BOOL FindDriver();
    BOOL QueryDevice(int* model, int* port);
    LRESULT SelectDevice(int model, int port, int speed);
    BOOL GetDriverVersion(int* major, int* minor);
    // The maker's program folder, where the driver program is installed.
    static std::string GetDriverFolder();

    int m_nModel = 0;
    int m_nCells = 0;
    int m_nError = 0;
    int m_bReady = 0;
    HWND m_hDriver = nullptr;
    int m_bSkipNext = 0;
    // Why the last Init with a display model failed (kNone after a success).
    PinProblem m_nProblem = PinProblem::kNone;

    CPinDevice* Device() { return m_pDevice.get(); }

    // Bounds of the waits for a driver the editor started (platform time).
    static constexpr unsigned kIdleWaitMs = 30000;
    static constexpr unsigned kWindowWaitMs = 1000000;  // a million tries, 1 ms apart
    static constexpr unsigned kVersionWaitMs = 30000;

private:
    bool OutputOn() const;
    std::unique_ptr<CPinDevice> m_pDevice;
};
