// The display bridge as a program of its own: it runs the bridge on brltty's
// display (BrlAPI as configured: BRLAPI_HOST, BRLAPI_AUTH) until it is closed,
// by the updater through its link or by a signal.
#include <cstdio>

#include "editor/speech/pin_problem.h"
#include "platform/win/win.h"
#include "tools/pinbridge/pin_bridge.h"

int main() {
    pinbridge::PinBridge bridge(pinbridge::MakeBrlapiConnection());
    if (!bridge.Start()) {
        std::fprintf(stderr, "pinbridge: %s\n", PinProblemName(bridge.Problem()));
        return 1;
    }
    MSG msg;
    while (bridge.Window() && GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    bridge.Stop();
    return 0;
}
