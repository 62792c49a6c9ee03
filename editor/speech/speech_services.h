// The narrow views the speech manager and its engines have of the services
// they lean on: the kana-to-braille converter, the chord translator's
// cell-to-kana conversion, and the user-interface thread's message queue.
#pragma once

#include <cstdint>

#include "platform/core/types.h"

// The application's kana-to-braille converter, as the engines need it: ready
// once its tables are loaded.
class ISpeechConverter {
public:
    virtual ~ISpeechConverter() = default;
    // Loads the converter's tables; FALSE when they cannot be loaded.
    virtual BOOL Init() = 0;
};

// The chord translator's mode word and its cell-to-kana conversion, with which
// braille lines and cells are read as kana.
class ISpeechTranslator {
public:
    virtual ~ISpeechTranslator() = default;
    virtual std::uint32_t GetMode() const = 0;
    virtual void SetMode(std::uint32_t mode) = 0;
    // Converts one byte (a cell, a blank, a line end or page break) and writes
    // its kana to `out`, which holds at least kCellToKanaSize bytes.
    virtual void CellToKana(BYTE code, char* out) = 0;
    static constexpr std::size_t kCellToKanaSize = 32;
};

// The user-interface thread's message queue and the platform clock. Speaking
// gives way to a waiting key press, and waiting for speech keeps the queue
// moving.
class IMessagePump {
public:
    virtual ~IMessagePump() = default;
    // Removes the first waiting key-down message and dispatches it; false when
    // none waits.
    virtual bool DispatchWaitingKeyDown() = 0;
    // Removes one waiting message of any kind and dispatches it; false when the
    // queue is empty.
    virtual bool DispatchOne() = 0;
    // Milliseconds on the platform clock.
    virtual std::uint64_t Now() = 0;
    // Waits up to `ms` on the platform clock, or until a message arrives.
    virtual void Wait(unsigned ms) = 0;
};
