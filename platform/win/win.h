// The window system stand-in in one include: records, queues, focus, keys,
// clock and the delivery trace.
#pragma once

#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/cursor.h"
#include "platform/win/drop.h"
#include "platform/win/focus.h"
#include "platform/win/imm.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/trace.h"
#include "platform/win/types.h"
#include "platform/win/window.h"
