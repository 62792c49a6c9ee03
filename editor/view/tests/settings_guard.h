// The application's voice, display, screen and input settings outlive a test
// (the application object is one for the whole test program): a test that
// changes them puts them back with this guard.
#pragma once

#include "editor/app/tav_app.h"

namespace view_test {

struct SettingsGuard {
    BYTE voice = 0, voiceSub = 0, pin = 0;
    int lineRead = 0, pinWait = 0, tenKey = 0, cursorStyle = 0, wordLap = 0, displayMode = 0, shingle = 0,
        callWord = 0, commandMode = 0, inputMode = 0, inputChars = 0, kanaState = 0;
    long fontSize = 0;
    DWORD mode = 0;

    void Save() {
        voice = theApp.m_byVoice;
        voiceSub = theApp.m_byVoiceSub;
        pin = theApp.m_byPin;
        lineRead = theApp.m_bVoiceLineRead;
        pinWait = theApp.m_nPinDisplayWait;
        tenKey = theApp.m_nTenKeyMode;
        cursorStyle = theApp.m_nCursorStyle;
        wordLap = theApp.m_bWordLap;
        displayMode = theApp.m_nDisplayMode;
        shingle = theApp.m_bInputShingleHand;
        callWord = theApp.m_bTenjiKeyCallWord;
        commandMode = theApp.m_nInputCommandMode;
        inputMode = theApp.m_nInputMode;
        inputChars = theApp.m_nInputCharMode;
        kanaState = theApp.m_Tenji.KanaState();
        fontSize = theApp.m_lFontSize;
        mode = theApp.m_Tenji.m_Mode;
    }
    // On the user-interface thread, before the program ends.
    void Restore() {
        theApp.m_byVoice = voice;
        theApp.m_byVoiceSub = voiceSub;
        theApp.m_byPin = pin;
        theApp.m_bVoiceLineRead = lineRead;
        theApp.m_nPinDisplayWait = pinWait;
        theApp.m_nTenKeyMode = tenKey;
        theApp.m_nCursorStyle = cursorStyle;
        theApp.m_bWordLap = wordLap;
        theApp.m_nDisplayMode = displayMode;
        theApp.m_bInputShingleHand = shingle;
        theApp.m_bTenjiKeyCallWord = callWord;
        theApp.m_nInputCommandMode = commandMode;
        theApp.m_nInputMode = inputMode;
        theApp.m_nInputCharMode = inputChars;
        theApp.m_Tenji.SetKanaState(kanaState);
        theApp.m_lFontSize = fontSize;
        theApp.m_Tenji.m_Mode = mode;
    }
};

}  // namespace view_test
