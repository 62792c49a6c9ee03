// The message pump of the user-interface thread's own queue in the window
// system, which the speech manager uses unless its owner hands it another.
#pragma once

#include "editor/speech/speech_services.h"

class CWindowMessagePump : public IMessagePump {
public:
    bool DispatchWaitingKeyDown() override;
    bool DispatchOne() override;
    std::uint64_t Now() override;
    void Wait(unsigned ms) override;

    // The one pump of the process.
    static CWindowMessagePump& Instance();
};
