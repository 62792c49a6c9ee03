// The program's own input method on Anthy, which the window system offers as
// the input method of a window. While it is open on the window it takes the
// typing keys: romaji become kana in a composition, Space converts it into
// clauses, Enter commits. Its conversion and sentence modes, the
// composition's clauses and the guide line of character-code entry are the
// window's, where the editor's binding reads them.
//
// Keys while it is open (with Alt only Alt+カタカナひらがな; with Ctrl only
// Ctrl+無変換):
//   typing        letters (romaji), digits and marks start or grow the
//                 composition; in kana input every key of the kana layout
//                 types its kana (Shift its small kana, を, 「」、。・) and
//                 ゛ ゜ join the kana before them; Space with none types a
//                 blank
//   composing     Space converts; Enter commits; Esc gives the composition
//                 up; Backspace and Delete erase; Left, Right, Home, End move
//   converting    Space or Down the next candidate, Shift+Space or Up the
//                 one before; Left and Right the clause before or after;
//                 Shift+Left and Shift+Right shorten or lengthen the clause;
//                 Enter commits; Esc or Backspace back to the kana; a typed
//                 character commits and starts a new composition
//   カタカナひらがな hiragana; with Shift full-width katakana; with Alt
//                 romaji or kana input
//   無変換        the next character type (hiragana, katakana, half-width
//                 katakana, full-width letters, half-width letters); with
//                 Shift no conversion on or off (each key then types its
//                 half-width character at once); with Ctrl the next sentence
//                 mode (phrase by phrase, compound, single kanji)
//   F5            code entry (Shift-JIS, JIS, kuten in turn, then off);
//                 Shift+F5 symbol entry the same way. There the code's
//                 digits are typed, Backspace takes one back, Esc clears
//                 them (and with none typed ends the entry), Enter commits
//                 the character they name and ends the entry.
// The Kanji key that closes it commits what it holds.
#pragma once

#include <memory>

#include "platform/win/imm.h"

namespace plat {

// Lets the program's Anthy input method serve the window's context, in
// romaji hiragana and phrase-by-phrase conversion at first; false (and the
// desktop's input method stays) when the window has no context or Anthy
// cannot start.
bool ServeWithAnthy(HWND window);

}  // namespace plat
