// Puts the voiced dialogs in the places where the application shell asks for
// them (the document file dialog of opening and saving).
#pragma once

class CDocFileDlg;

void RegisterVoicedDialogs();
// Runs the voiced document file dialog for a request of the shell.
int RunDocFileDialog(CDocFileDlg& request);
