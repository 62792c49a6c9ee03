// Turning a collected Shift-JIS utterance into the body of an SSML document
// (UTF-8) for a synthesiser: pause markers become breaks, and nothing in the
// text can open an element or an entity.
#pragma once

#include <string>

// `namesForMarkup` speaks the characters that markup uses (" ' / < = >) by
// their katakana names, as the SAPI 5 engine does; otherwise they are escaped
// and read as themselves.
std::string SsmlBody(const char* text, bool namesForMarkup);
