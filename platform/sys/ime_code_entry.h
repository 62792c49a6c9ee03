// Character code entry of the program's input method: a character chosen
// by its Shift-JIS code, its JIS code or its kuten number, typed digit by
// digit, with the guide line that shows the code so far and the character it
// names. Symbol entry is the same with the guide line listing the
// characters whose codes begin with the digits typed so far.
//
// The guide line: the kind's name in seven bytes ("ｼﾌﾄJIS ", "  JIS  ",
// " 区点  "), three blanks, the four digits with "_" for those still to come,
// two blanks, then the character (code entry, when the code names one) or
// the list (symbol entry, at most 16 characters).
#pragma once

#include <string>

namespace plat::ime {

class CodeEntry {
  public:
    enum Kind { kShiftJis = 0, kJis = 1, kKuten = 2 };

    explicit CodeEntry(bool symbols) : m_bSymbols(symbols) {}

    bool Symbols() const { return m_bSymbols; }
    Kind GetKind() const { return m_Kind; }
    const std::string& Digits() const { return m_Digits; }

    // A digit of the kind's code (hexadecimal for Shift-JIS and JIS,
    // decimal for kuten); false when it is none or four are typed.
    bool Type(char c);
    // Takes back the last digit; false when there is none.
    bool Erase();
    void Clear() { m_Digits.clear(); }
    // The next kind, the digits cleared; false after kuten (the entry ends).
    bool NextKind();

    // The character the four digits name (Shift-JIS), or empty.
    std::string Candidate() const;
    std::string GuideLine() const;

  private:
    bool m_bSymbols;
    Kind m_Kind = kShiftJis;
    std::string m_Digits;
};

// The Shift-JIS code of a code written in the kind (four digits); 0 when it
// names no position.
unsigned CodeToSjis(CodeEntry::Kind kind, const std::string& digits);

}  // namespace plat::ime
