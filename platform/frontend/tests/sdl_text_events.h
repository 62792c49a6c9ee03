// The desktop input method's SDL events, as a test feeds them to the front
// end. The desktop's text is UTF-8, whatever the program's literals are.
#pragma once

#include <SDL2/SDL.h>

#include <cstdio>

namespace frontendtest {

// A composition: its text, the cursor and the length of the selected clause.
inline SDL_Event Editing(const char8_t* text, int start, int length) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", reinterpret_cast<const char*>(text));
    e.edit.start = start;
    e.edit.length = length;
    return e;
}

// A committed text.
inline SDL_Event Input(const char8_t* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", reinterpret_cast<const char*>(text));
    return e;
}

}  // namespace frontendtest
