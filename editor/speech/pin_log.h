// The display keys' diagnostic file: every byte received from the display and
// the steps of the key handling, one line each, appended to "log/log.txt" on
// drive C when that folder exists; nothing is written when it does not.
#pragma once

#include "platform/core/types.h"

void PinLog(const char* line);
void PinLogByte(BYTE byte);
