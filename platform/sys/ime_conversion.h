// Kana-kanji conversion of the program's input method through Anthy: a
// composition is read as clauses, each with its candidates; a clause's
// candidate can be chosen and its length changed. The sentence mode decides
// the clauses: Anthy's own division (phrase by phrase), the whole reading as
// one compound, or the whole reading as one character (single kanji).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/types.h"

namespace plat::ime {

class Conversion {
  public:
    Conversion();
    ~Conversion();
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // Converts a composed kana text (Shift-JIS, any kana form); false when
    // Anthy cannot start or has no reading of it. The clauses start with
    // their first candidates.
    bool Start(const std::string& kana, DWORD sentenceMode);
    void Clear();

    std::size_t Clauses() const { return m_Clauses.size(); }
    // The chosen candidate of a clause (Shift-JIS).
    std::string Text(std::size_t clause) const;
    const std::vector<std::string>& Candidates(std::size_t clause) const {
        return m_Clauses[clause].candidates;
    }
    int Chosen(std::size_t clause) const { return m_Clauses[clause].chosen; }
    // The candidate `step` places on (wrapping round).
    void Choose(std::size_t clause, int step);
    // Lengthens (positive) or shortens the clause by characters of its
    // reading; the clauses after it are read again. False when it cannot.
    bool Resize(std::size_t clause, int delta);

  private:
    struct Piece;
    struct Clause {
        std::size_t piece;
        int segment;  // Anthy's segment in the piece; -1 for text kept as typed
        std::vector<std::string> candidates;
        int chosen = 0;
    };
    void ReadPiece(std::size_t piece, int keepBefore);

    std::vector<std::unique_ptr<Piece>> m_Pieces;
    std::vector<Clause> m_Clauses;
    DWORD m_dwSentence = 0;
};

}  // namespace plat::ime
