// What the application object's small services need of the speech manager, the
// braille display link and the main frame. Those objects implement these links
// and hand them to the application when they come up; until then (and in
// tests) a link is null or a recording stand-in.
#pragma once

#include "platform/core/types.h"

// The speech manager, as far as the settings accessors and the dialog-voicing
// test need it.
class CSpeechLink {
public:
    virtual ~CSpeechLink() = default;
    virtual bool IsEngineSelected() const = 0;
    virtual int EngineType() const = 0;  // meaningful while an engine is selected
    virtual void SetLevel(BYTE voice) = 0;
    virtual void SetPitch(BYTE voiceSub) = 0;
};

// The braille display link: its connected model, flag byte and cursor style.
class CPinLinkControl {
public:
    virtual ~CPinLinkControl() = default;
    virtual int ConnectedModel() const = 0;  // 0 when no display is connected
    virtual BYTE GetFlags() const = 0;
    virtual void SetFlags(BYTE flags) = 0;
    virtual void SetCursorStyle(int style) = 0;
};

// The main frame's timer voicing, which remembers the last focus it spoke.
class CFrameVoicing {
public:
    virtual ~CFrameVoicing() = default;
    virtual void ResetFocusVoicing() = 0;
};

