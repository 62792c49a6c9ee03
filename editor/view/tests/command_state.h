// What a view's update handler sets for a menu item: enabled, checked,
// radio-marked.
#pragma once

#include "editor/view/tav_view.h"
#include "platform/afx/cmdtarget.h"

namespace view_test {

struct ItemState {
    bool enabled = true;
    bool checked = false;
};

class ProbeCmdUI : public CCmdUI {
public:
    ItemState state;
    void Enable(BOOL on) override { state.enabled = on != 0; }
    void SetCheck(int check) override { state.checked = check != 0; }
    void SetRadio(BOOL on) override { state.checked = on != 0; }
    void SetText(const char*) override {}
};

// Runs the update handler of `id` on the view; the caller is on the UI thread.
inline ItemState UpdateOf(CTavView& view, UINT id) {
    ProbeCmdUI ui;
    ui.m_nID = id;
    view.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.state;
}

}  // namespace view_test
