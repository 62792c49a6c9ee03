// The document file dialog on the test desk: a fresh document folder as the
// base path, the dialog opened in a mode, its list read back and names typed
// on the full keyboard.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/dialogs/doc_file_dialog.h"
#include "editor/dialogs/tests/desk_fixture.h"

namespace dialogs_test {

namespace fs = std::filesystem;

inline constexpr int IDC_NAME = 1047, IDC_TYPE = 1044, IDC_LIST = 1046;

// A file of `size` bytes with `bytes` written at `offset`.
inline void WriteFile(const fs::path& path, std::size_t size, std::size_t offset, const std::string& bytes) {
    std::string data(size, '\0');
    data.replace(offset, bytes.size(), bytes);
    std::ofstream(path, std::ios::binary) << data;
}

class DocFileTest : public DialogDesk {
protected:
    void SetUp() override {
        DialogDesk::SetUp();
        folder_ = fs::path(plat::TempFolder()) / ("docfile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "sub");
        theApp.m_strDocumentPath = folder_.string();
    }
    void TearDown() override {
        DialogDesk::TearDown();
        fs::remove_all(folder_);
        theApp.m_strDocumentPath.clear();
    }
    void OpenFile(int mode, const std::string& start = std::string(), int type = -1) {
        Open([=] {
            auto* d = new CDocFileVoicedDlg(nullptr);
            d->m_nMode = mode;
            d->m_strFileName = start;
            d->m_nFileType = type;
            return d;
        });
        ASSERT_TRUE(Open());
    }
    CDocFileVoicedDlg& Dlg() { return Dialog<CDocFileVoicedDlg>(); }
    std::vector<std::string> ListColumn(int column) {
        std::vector<std::string> out;
        CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(Item(IDC_LIST)));
        desk().OnUi([&] {
            for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i, column));
        });
        return out;
    }
    // Names typed on the full keyboard (Shift+Ctrl+Tab twice reaches it from
    // the Perkins method).
    void TypeName(const std::string& name) {
        desk().PressKey(VK_TAB, {VK_SHIFT, VK_CONTROL});
        desk().PressKey(VK_TAB, {VK_SHIFT, VK_CONTROL});
        ASSERT_EQ(theApp.m_nInputMode, 6);
        for (char c : name) {
            if (c == '.') desk().PressKey(0xBE);
            else desk().PressKey(static_cast<BYTE>(c >= 'a' && c <= 'z' ? c - 0x20 : c));
        }
    }
    fs::path folder_;
};


}  // namespace dialogs_test
