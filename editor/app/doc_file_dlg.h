// The document file dialog as far as this system has it: the file name typed
// into one field, with the file type the caller gives.
#pragma once

#include <string>

#include "platform/core/types.h"

class CDocFileDlg {
public:
    enum Mode { kModeOpen = 0, kModeInsert = 1, kModeLoad = 2, kModeSaveAs = 3, kModeSaveRange = 4, kModeWordFile = 5 };

    int m_nMode = kModeOpen;
    std::string m_strPath;  // the initial path
    int m_nFileType = -1;   // a document format id, -1 for none

    // IDOK when a name was given, IDCANCEL otherwise.
    int DoModal();
    const std::string& GetPathName() const { return m_strResult; }

private:
    std::string m_strResult;
};
