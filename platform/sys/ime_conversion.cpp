/*
 * Converts kana through Anthy and keeps the result as one flat list of clauses. Start makes a
 * hiragana reading, splits it and gives each piece to be converted an Anthy context of its own;
 * ReadPiece then copies that context's segments into clauses. A clause names its piece by index
 * and its segment by number, so Choose works on the copied candidates alone, while Resize goes
 * back to the live context and has just that piece read again. The pieces must therefore live as
 * long as the clauses, and Clear drops both.
 */
#include "platform/sys/ime_conversion.h"

#include <anthy/anthy.h>

#include <algorithm>

#include "platform/core/sjis.h"
#include "platform/sys/ime_anthy.h"
#include "platform/sys/ime_kana.h"
#include "platform/win/imm.h"

namespace plat::ime {

// A piece of the reading: Anthy converts it in a context of its own, or it
// is kept as typed (the digits of a number, which Anthy must not be given).
struct Conversion::Piece {
    anthy_context_t anthy = nullptr;
    std::string kept;  // Shift-JIS, when Anthy has no part in it
    // The piece owns its context, so a return from the middle of Start releases it too.
    ~Piece() {
        if (anthy) anthy_release_context(anthy);
    }
};

namespace {

void AddOnce(std::vector<std::string>& list, const std::string& text) {
    if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

bool IsOneCharacter(const std::string& text) { return SplitChars(text).size() == 1; }

// The candidates of one of Anthy's segments, Anthy's first; the reading in
// hiragana and in katakana close the list. A segment of punctuation only
// keeps what was written (Anthy may offer "." for "。"); in the single-kanji
// mode only candidates of one character are offered.
std::vector<std::string> SegmentCandidates(anthy_context_t anthy, int segment, DWORD sentence) {
    const std::string reading = AnthySegmentText(anthy, segment, NTH_UNCONVERTED_CANDIDATE);
    const std::string hiragana = Utf8ToCp932(reading).value_or("");
    std::vector<std::string> list;
    if (!HasKana(reading)) {
        AddOnce(list, hiragana);
        return list;
    }
    anthy_segment_stat stat{};
    if (anthy_get_segment_stat(anthy, segment, &stat) == 0) {
        for (int i = 0; i < stat.nr_candidate; ++i) {
            const std::string text = Utf8ToCp932(AnthySegmentText(anthy, segment, i)).value_or("");
            if (sentence == IME_SMODE_SINGLECONVERT && !IsOneCharacter(text)) continue;
            AddOnce(list, text);
        }
    }
    // Added in the single-kanji mode as well, whatever their length, so a clause still has its
    // reading when no candidate is one character long.
    AddOnce(list, hiragana);
    AddOnce(list, InType(hiragana, kTypeKatakana));
    return list;
}

// Anthy knows ヴ only as "う゛" (the hiragana ゔ is none of its readings).
std::string SpellVu(std::string utf8) {
    const std::string vu = "\xE3\x82\x94";                 // ゔ in UTF-8
    const std::string spelt = "\xE3\x81\x86\xE3\x82\x9B";  // う゛
    for (std::size_t at = utf8.find(vu); at != std::string::npos;
         at = utf8.find(vu, at + spelt.size()))
        utf8.replace(at, vu.size(), spelt);
    return utf8;
}

}  // namespace

// Defined here, where Piece is complete: the header only declares it, and destroying a unique_ptr
// needs the whole type.
Conversion::Conversion() = default;
Conversion::~Conversion() = default;

void Conversion::Clear() {
    m_Clauses.clear();
    m_Pieces.clear();
}

bool Conversion::Start(const std::string& kana, DWORD sentenceMode) {
    Clear();
    m_dwSentence = sentenceMode;
    if (!AnthyIme::Instance()) return false;
    const std::string reading = SpellVu(KanaToAnthyReading(kana));
    if (reading.empty()) return false;
    for (const AnthyPiece& text : SplitAnthyReading(reading)) {
        auto piece = std::make_unique<Piece>();
        if (!text.convert) {
            piece->kept = Utf8ToCp932(text.text).value_or("");
            m_Pieces.push_back(std::move(piece));
            std::vector<std::string> candidates{m_Pieces.back()->kept};
            AddOnce(candidates, InType(m_Pieces.back()->kept, kTypeFullLetters));
            // A number offers its half-width form first, then the full-width one: "12", then "１２".
            // Segment -1 makes Resize refuse the clause.
            m_Clauses.push_back(Clause{m_Pieces.size() - 1, -1, std::move(candidates), 0});
            continue;
        }
        piece->anthy = anthy_create_context();
        // One piece that fails drops the whole conversion, so the caller never sees clauses for
        // part of the text.
        if (!piece->anthy) return Clear(), false;
        anthy_context_set_encoding(piece->anthy, ANTHY_UTF8_ENCODING);
        if (anthy_set_string(piece->anthy, text.text.c_str()) != 0) return Clear(), false;
        anthy_conv_stat stat{};
        if (anthy_get_stat(piece->anthy, &stat) != 0 || stat.nr_segment < 1) return Clear(), false;
        if (sentenceMode == IME_SMODE_PLAURALCLAUSE || sentenceMode == IME_SMODE_SINGLECONVERT) {
            // The whole piece as one clause.
            int total = 0, first = 0;
            for (int i = 0; i < stat.nr_segment; ++i) {
                anthy_segment_stat seg{};
                anthy_get_segment_stat(piece->anthy, i, &seg);
                total += seg.seg_len;
                if (i == 0) first = seg.seg_len;
            }
            // Lengthening the first segment by all that follows it swallows the others: lengths 3,
            // 2 and 1 give a total of 6, so it grows by 3. A single segment already covers the
            // piece.
            if (total > first) anthy_resize_segment(piece->anthy, 0, total - first);
        }
        m_Pieces.push_back(std::move(piece));
        ReadPiece(m_Pieces.size() - 1, 0);
    }
    if (m_Clauses.empty()) Clear();
    return !m_Clauses.empty();
}

// Replaces the clauses of one piece with what its context holds now; those before segment
// `keepBefore` keep their chosen index. A piece's clauses stand side by side in the list. On the
// first call from Start there are none yet, so the new ones go at the end.
void Conversion::ReadPiece(std::size_t piece, int keepBefore) {
    // Where the piece's clauses stand, and the choices to keep.
    auto first = std::find_if(m_Clauses.begin(), m_Clauses.end(),
                              [&](const Clause& c) { return c.piece == piece; });
    auto last =
        std::find_if(first, m_Clauses.end(), [&](const Clause& c) { return c.piece != piece; });
    std::vector<int> chosen;
    for (auto it = first; it != last; ++it) chosen.push_back(it->chosen);
    const std::size_t at = static_cast<std::size_t>(first - m_Clauses.begin());
    m_Clauses.erase(first, last);

    anthy_context_t anthy = m_Pieces[piece]->anthy;
    anthy_conv_stat stat{};
    if (anthy_get_stat(anthy, &stat) != 0) return;
    std::vector<Clause> read;
    for (int i = 0; i < stat.nr_segment; ++i) {
        Clause c{piece, i, SegmentCandidates(anthy, i, m_dwSentence), 0};
        if (c.candidates.empty())
            c.candidates.push_back(
                Utf8ToCp932(AnthySegmentText(anthy, i, NTH_UNCONVERTED_CANDIDATE)).value_or("?"));
        // The index is held within the new list, which may be shorter than the old one.
        if (i < keepBefore && static_cast<std::size_t>(i) < chosen.size())
            c.chosen = std::min(chosen[static_cast<std::size_t>(i)],
                                static_cast<int>(c.candidates.size()) - 1);
        read.push_back(std::move(c));
    }
    m_Clauses.insert(m_Clauses.begin() + static_cast<std::ptrdiff_t>(at), read.begin(), read.end());
}

std::string Conversion::Text(std::size_t clause) const {
    const Clause& c = m_Clauses[clause];
    return c.candidates[static_cast<std::size_t>(c.chosen)];
}

void Conversion::Choose(std::size_t clause, int step) {
    Clause& c = m_Clauses[clause];
    const int n = static_cast<int>(c.candidates.size());
    // The second remainder brings a negative step back into range: with 5 candidates, going back
    // one from 0 gives -1, then 4.
    c.chosen = ((c.chosen + step) % n + n) % n;
}

bool Conversion::Resize(std::size_t clause, int delta) {
    if (clause >= m_Clauses.size() || delta == 0) return false;
    // A copy, because ReadPiece erases the clause from the list and a reference would dangle.
    const Clause c = m_Clauses[clause];
    if (c.segment < 0) return false;
    anthy_context_t anthy = m_Pieces[c.piece]->anthy;
    anthy_segment_stat before{}, after{};
    if (anthy_get_segment_stat(anthy, c.segment, &before) != 0) return false;
    if (before.seg_len + delta < 1) return false;
    anthy_resize_segment(anthy, c.segment, delta);
    // The resize reports nothing itself, so an unchanged length is how a refusal shows.
    if (anthy_get_segment_stat(anthy, c.segment, &after) != 0 || after.seg_len == before.seg_len)
        return false;
    // Choices before the resized clause stay; it and the later ones of its piece return to their
    // first candidate.
    ReadPiece(c.piece, c.segment);
    return true;
}

}  // namespace plat::ime
