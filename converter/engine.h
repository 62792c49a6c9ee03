// The conversion engine of the converter: one source file into one
// destination file of another format family, under one conditions record,
// through the three conversion libraries and the document core. It runs on
// the caller's user-interface thread and reports through an EngineHost: the
// running flag the user clears to stop, the progress box, one waiting
// message dispatched per line, the sounds. The result is written into a work
// file first and takes the destination's place only when complete.
#pragma once

#include <string>
#include <vector>

#include "converter/conditions.h"
#include "platform/win/types.h"

struct MSG;
class CWinDurvinDll;

namespace lom {

// What the engine needs of the program it runs in. The defaults make a
// headless host: no progress box, the thread's messages dispatched, sounds
// through the platform, notices kept in `notices`.
class EngineHost {
  public:
    virtual ~EngineHost() = default;

    // Set while a conversion runs; clearing it (the progress box's stop
    // button, the Esc key) asks the conversion to stop. The engine reads and
    // resets it at the end.
    int m_bRunning = 0;

    // The modeless progress box over the main dialog, with its two lines and
    // the stop button's enabled state.
    virtual void OpenProgress() {}
    virtual void SetProgressTexts(const std::string& first, const std::string& second,
                                  bool cancelEnabled);
    // Whether the texts are shown at all (a host without a box spares the
    // engine making them).
    virtual bool ShowsProgress() const { return true; }
    virtual void CloseProgress() {}
    // Takes at most one waiting window message of this thread and dispatches
    // it, unless PreTranslate takes it.
    virtual void PumpMessage();
    virtual bool PreTranslate(MSG* message);
    // The program's sounds (PlayWaveResource).
    virtual bool PlayWave(int index, bool wait);
    // A conversion that went through but could not do all it should (lines
    // left unread or unconverted) says so here, besides its result.
    virtual void Notice(const std::string& text);

    std::vector<std::string> notices;
};

// Converts the source into the destination. 1 on success (the destination
// holds the new content); 0 on failure or stop, with the reason in `error`,
// the destination as it was and no work file left. `severalFiles` is 1 when
// the run converts more than one file.
int RunConversion(EngineHost& host, int sourceIndex, const std::string& sourcePath, int destIndex,
                  const std::string& destPath, ConversionConditions* record, std::string& error,
                  int severalFiles);

// One braille line of a braille source into text: `cells` (document cell
// code) through the braille-to-kana library, and with `toKanji` on through
// the kana-to-kanji conversion; the line end (0x0D "\n", 0x0C "\f\n", else
// none) follows. The text is appended to `out`. 1, or 0 when the library
// failed.
int ConvertBrailleLine(std::string& out, const std::string& cells, CWinDurvinDll& durvin,
                       BYTE lineEnd, BrailleSettings* settings, bool toKanji, EngineHost* host);

// Whether the braille-to-kana library that conversions load reads UJBCC
// braille (it exports its state query).
bool HasDurvinRavkelInfo();

}  // namespace lom
