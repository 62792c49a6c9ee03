// Message boxes as the framework asks for them. The dialog that shows one is
// built by the dialog layer, which installs itself as the provider; without a
// provider a box answers with its default button at once.
#pragma once

#include <functional>
#include <string>

#include "platform/afx/afxconst.h"

// Shows `text` (caption: the application's name) and returns the answer.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);
// The text is the string of the resource id.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));

using MessageBoxProvider =
    std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
// Installs the real message box; an empty provider removes it.
void AfxSetMessageBoxProvider(MessageBoxProvider provider);
// Runs the provider (or the default answer) for an owner window.
int AfxShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The answer of the box's default button.
int AfxDefaultMessageBoxAnswer(UINT type);
