// The numbers the framework shares with the controls and the dialog manager
// (button ids, control notification codes, the WM_NOTIFY header, message box
// kinds) are theirs.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
