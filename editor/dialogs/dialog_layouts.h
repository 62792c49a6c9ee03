// The layouts of the voiced dialogs, one table each.
#pragma once

// Registers every layout of this module with the dialog manager (once).
void RegisterDialogLayouts();
