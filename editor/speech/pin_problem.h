// Why the braille display could not be started, as the editor shows and
// speaks it. The display driver program names its reason when it does not
// start; the link keeps the reason of its last failed start.
#pragma once

#include <string_view>

enum class PinProblem {
    kNone,
    kNoDriver,      // no driver program to start
    kDriverFailed,  // it did not start or does not answer
    kOtherDriver,   // another driver holds the display
    kNoService,     // no braille display service (brltty)
    kNoAnswer,      // the service takes the connection and never answers
    kNoDisplay,     // the service has no display
    kDisplaySize,   // the service reports a size no display has
    kDisplayTaken,  // the service refuses the display
    kModel,         // the driver refuses the display model
    kTables,        // the display tables cannot be read
};

// The name a driver program gives for the reason, and back (kDriverFailed
// for a name it does not know).
const char* PinProblemName(PinProblem problem);
PinProblem PinProblemFromName(std::string_view name);

struct PinProblemText {
    const char* shown;   // the message box's text
    const char* spoken;  // its half-width reading
};
// The message the editor gives when it starts without the display it was set
// to use.
PinProblemText PinProblemMessage(PinProblem problem);
