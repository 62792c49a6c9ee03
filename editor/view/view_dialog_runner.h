// The modal dialogs of the find, replace and word commands run through one
// entry, so that a test can answer them in place of the user.
#pragma once

#include <functional>

#include "platform/afx/dialog.h"

// Gets the dialog with its inputs set; gives IDOK or IDCANCEL with the
// dialog's outputs filled in as the dialog would leave them.
using ViewDialogRunner = std::function<INT_PTR(CDialog& dialog)>;

// Replaces DoModal (an empty function puts it back).
void SetViewDialogRunner(ViewDialogRunner runner);
INT_PTR RunViewDialog(CDialog& dialog);
