// The voice level dialog the speed command of the view opens. The dialog
// lives with the speech settings; the program hands the view a way to run it.
#pragma once

// Runs the dialog modally in a mode (0 the speech speed); the dialog applies
// what the user chooses itself.
using VoiceLevelDialogRunner = void (*)(int mode);

// Sets the runner (null for none); returns the one set before.
VoiceLevelDialogRunner SetVoiceLevelDialog(VoiceLevelDialogRunner runner);
