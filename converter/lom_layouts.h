// The layouts of the converter's dialogs, one table each, kept as data.
#pragma once

// Dialog resource numbers of the converter.
inline constexpr unsigned IDD_LOM_MSG = 142;  // the progress box

// Control ids of the progress box.
inline constexpr int IDC_MSG_FIRST_LINE = 1051;
inline constexpr int IDC_MSG_SECOND_LINE = 1052;
inline constexpr int IDC_MSG_ICON = 1053;

// Registers every layout of the converter with the dialog manager (once).
void RegisterLomDialogLayouts();
