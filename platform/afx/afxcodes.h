// The numbers the framework shares with the controls and the dialog manager
// (button ids, control notification codes, the WM_NOTIFY header, message box
// kinds): they are the controls module's.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
