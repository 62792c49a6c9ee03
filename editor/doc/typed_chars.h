// The braille rules for characters typed into a text line: which indicator
// bytes (number sign, foreign-letter and capital signs, foreign quotation,
// symbol prefixes, the hyphen between a number and a kana) go in with a typed
// character, and the few rewrites of the bytes just before the cursor.
#pragma once

#include "editor/doc/editor_modes.h"
#include "editor/doc/tenji_line.h"
#include "platform/core/types.h"

// Input characters, as the document buffer keeps them (the input families
// are in editor_modes.h).
constexpr int kCharsBraille = 0;
constexpr int kCharsKanaBraille = 1;
constexpr int kCharsKana = 2;

// Marks of the bytes to insert.
constexpr BYTE kTypedChar = 0x00;   // the typed character itself
constexpr BYTE kAddedByRule = 0x80; // an indicator the rules added

// Character classes of the rules.
enum TypedCharClass {
    kClassPlain = 0,
    kClassDigit = 1,
    kClassLatin = 2,
    kClassCapital = 3,
    kClassGreater = 4,
    kClassEquals = 5,
    kClassColon = 6,   // ":" and "_"
    kClassQuote = 7,   // the double quote
    kClassLess = 8,
};

// What goes into the line for one typed character: up to three bytes, the
// arrays zero-terminated.
struct TypedBytes {
    static constexpr int kMax = 3;
    BYTE bytes[kMax + 1] = {};
    BYTE marks[kMax + 1] = {};
    int count = 0;
    void Add(BYTE b, BYTE mark);
};

// Works on the document buffer's working line and cursor cell (the insertion
// column, from 0), which it may rewrite; the buffer hands in its members.
class CTypedCharRules {
public:
    CTypedCharRules(TenjiLine& line, int& cursorCell, const int& inputFamily,
                    const int& inputChars, const int& insertMode)
        : m_Line(line), m_Cursor(cursorCell), m_Family(inputFamily), m_Chars(inputChars),
          m_Insert(insertMode) {}

    // The bytes to insert at the cursor for the typed character c.
    TypedBytes ConvertInputChar(BYTE c);

    // Class of c; "-", "." and "," count as Latin when loose is set or the
    // byte before the cursor is a blank.
    int CharClass(BYTE c, bool loose) const;

    // A digit typed at the cursor needs the number sign. May turn a
    // foreign-letter sign before an apostrophe into the number sign.
    bool NeedsNumberSign() { return NeedsNumberSignAt(m_Cursor); }

    // A Latin letter typed at the cursor needs the foreign-letter sign.
    // Unless testOnly, it may also rewrite the capital signs before the
    // cursor so that a capital run ending there keeps its meaning.
    bool NeedsLatinSign(bool testOnly) { return NeedsLatinSignAt(m_Cursor, testOnly); }

    bool InCapitalRun() const;
    bool AfterPoint() const;

    // 1 between an opening foreign quotation sign and its closing sign.
    int QuotationOpen() const { return m_QuoteOpen; }
    void SetQuotationOpen(int open) { m_QuoteOpen = open; }

private:
    BYTE At(int pos) const;  // text byte at pos, 0 outside the text
    BYTE Before(int k) const { return At(m_Cursor - k); }
    bool NeedsNumberSignAt(int pos);
    bool NeedsLatinSignAt(int pos, bool testOnly);
    bool InsertByte(int pos, BYTE b);
    void RemoveByte(int pos);

    TenjiLine& m_Line;
    int& m_Cursor;
    const int& m_Family;
    const int& m_Chars;
    const int& m_Insert;
    int m_QuoteOpen = 0;
};
