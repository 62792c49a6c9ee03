#include "editor/dialogs/tests/desk_fixture.h"

namespace dialogs_test {

BEGIN_MESSAGE_MAP(Runner, CWnd)
    ON_MESSAGE(WM_RUN, OnRun)
END_MESSAGE_MAP()

}  // namespace dialogs_test
