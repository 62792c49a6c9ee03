// The voiced indent and page-format dialogs, in the form the view's format
// commands call them; the application hands them to the view at start-up.
#pragma once

#include "editor/view/format_dialogs.h"

CFormatDialogs* VoicedFormatDialogs();
