// The numbers the framework shares with the controls and the dialog manager:
// button ids, control notification codes, the WM_NOTIFY header and message
// box kinds. They belong to the controls module.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
