// The application framework in one include: command targets and message
// maps, windows, the application object, frames, documents and views,
// menus, bars and message boxes.
#pragma once

#include "platform/afx/afxconst.h"
#include "platform/afx/afxctl.h"
#include "platform/afx/bars.h"
#include "platform/afx/cmdtarget.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/afx/doc.h"
#include "platform/afx/frame.h"
#include "platform/afx/menu.h"
#include "platform/afx/msgbox.h"
#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"
