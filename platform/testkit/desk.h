// The test desk: runs a program's user-interface thread on the test clock,
// types keys and chords by scan code, moves the clock, runs until everything
// is idle, and reads back the messages delivered and the recorded outputs.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/testkit/recorders.h"
#include "platform/win/win.h"

namespace plat::testkit {

class Desk {
public:
    // A fresh window system on the test clock, with the message trace on and
    // every recorder emptied.
    Desk();
    // Ends the program if it still runs (WM_QUIT to its thread) and resets
    // the window system.
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // Runs `program` (its start-up and message loop; the result is its exit
    // code) on a new user-interface thread and waits until it is idle.
    void Start(std::function<int()> program);
    bool Running() const;
    int ExitCode() const;  // once the program has returned
    DWORD UiThread() const;
    // Makes RunUntilIdle wait for another thread too (an outside program).
    void Watch(DWORD threadId);

    // Runs `work` on the user-interface thread between two messages.
    void OnUi(const std::function<void()>& work);

    // Keys go to the foreground thread (the program's until something else
    // is activated). Each call ends by running until idle.
    void KeyDown(WORD scan, bool extended = false);
    void KeyUp(WORD scan, bool extended = false);
    void Press(WORD scan, bool extended = false);
    // A key by virtual key with modifiers held around it (VK_SHIFT,
    // VK_CONTROL, VK_MENU), e.g. PressKey(VK_F5, {VK_MENU}).
    void PressKey(BYTE vk, std::initializer_list<BYTE> modifiers = {});
    // A braille chord: every key down in the given order, then every key up
    // in the same order.
    void Chord(std::initializer_list<WORD> scans);

    // Waits until the program and the watched threads wait for messages,
    // sleep or have ended; a program that stays busy fails the test.
    void RunUntilIdle();
    // Moves the clock forward by `ms`, stopping at every timer and sleep that
    // comes due on the way and running until idle there.
    void Advance(DWORD ms);

    // Messages delivered to window procedures since the last call.
    std::vector<Delivery> Delivered();
    // The same, only those of one message number (and window, when given).
    std::vector<Delivery> Delivered(UINT message, HWND hwnd = nullptr);

    // What a window and its visible children show: the recorded text runs
    // (Shift-JIS) in drawing order, once every paint waiting is done.
    std::vector<std::string> DrawnTexts(HWND hwnd);
    // The image of a top-level window with its children, the caret and the
    // dialogs it owns; SaveScreenshot writes it as a PNG file.
    plat::gdi::Image Screenshot(HWND hwnd);
    bool SaveScreenshot(HWND hwnd, const std::string& path);
    // What the recorder of `name` recorded since it was last read.
    std::vector<std::string> Recorded(const std::string& name);

    // Dialogs and controls. Controls are found by id or by caption (without
    // its '&' marks); reading them sends their own messages.
    HWND ActiveWindow() const;
    HWND Focus() const;
    HWND Control(HWND dialog, int id) const;
    HWND ControlByText(HWND dialog, const std::string& caption) const;
    // Clicks a control with the mouse (button down and up at its middle;
    // `x`, `y` >= 0 give the point in it) and runs until idle.
    void Click(HWND control, int x = -1, int y = -1);
    void DoubleClick(HWND control, int x, int y);
    // Clicks at (x, y) of the image of the top-level window `frame` (its
    // corner, above its menu bar, is 0, 0) as the window front end does: the
    // press and release go to the window shown there; a press on the menu
    // bar goes to the frame as a press outside its client area. Runs until
    // idle.
    void ClickAt(HWND frame, int x, int y);
    // Moves the pointer to (x, y) of the image of `frame`, as ClickAt finds
    // the window there: over the menu bar the frame hears of a move outside
    // its client area. Runs until idle.
    void MoveMouseTo(HWND frame, int x, int y);
    // Drags with the left button from the middle of `control` by (dx, dy)
    // as the window front end does: a window that answers as its caption
    // there is moved; otherwise the control gets the button and mouse
    // messages. Runs until idle.
    void Drag(HWND control, int dx, int dy);
    std::string Text(HWND control) const;
    int CheckState(HWND button) const;   // BST_*
    // The selected entry of a list box, combo box or report list; -1 none.
    int Selection(HWND list) const;
    bool Enabled(HWND control) const;
    bool Visible(HWND control) const;
    // The beeps of refused keys and message boxes since the last call.
    std::vector<UINT> Beeps();

    // The message box open now (the last one opened), if any.
    struct MessageBoxSeen {
        HWND hwnd = nullptr;
        std::string caption;
        std::string text;
        std::vector<int> buttons;  // ids, left to right
        int focused = 0;           // the id of the button with the focus
    };
    std::optional<MessageBoxSeen> MessageBoxShown() const;
    // Answers the open message box with the button of `id` (clicked); fails
    // the test when no box is open or it has no such button.
    void AnswerMessageBox(int id);

private:
    struct Program;
    void Type(WORD scan, bool extended, bool up);
    std::vector<DWORD> Threads() const;
    void Stop();

    std::shared_ptr<Program> program_;
    std::vector<DWORD> watched_;
    std::vector<Delivery> backlog_;
};

}  // namespace plat::testkit
