// The engine's text sources: kanji-kana text (UTF-16LE) read into kana by the
// reading library and made braille, a kana text file or an eight-dot
// note-taker file; kana text (Shift-JIS) made braille or kanji-kana text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/engine_parts.h"
#include "converter/lom_formats.h"
#include "converter/text_cells.h"
#include "editor/doc/br_str.h"
#include "editor/doc/win_durvin_dll.h"
#include "editor/doc/win_fensil_dll.h"
#include "editor/doc/win_ravkel_dll.h"
#include "libs/durvin/durvin_exports.h"
#include "platform/core/bytes.h"
#include "platform/core/sjis.h"

namespace lom {

namespace {

// How a line of a text source ended.
enum class LineEnd {
    None,      // the line was too long and goes on in the next piece
    Feed,      // CR LF, LF or CR
    FormFeed,  // a page ends
    Eof,       // the file (or a 0 unit) ended it
};

// Units of a kanji-kana text line read at a time: the library's reading of a
// piece stays well inside its buffer.
constexpr std::size_t kPieceUnits = 1000;
// Bytes of a kana text line read at a time.
constexpr std::size_t kKanaLineBytes = 4095;
// Source lines between two clicks that tell a long run is alive.
constexpr int kClickEvery = 1000;
// Lines a note-taker file built here may hold.
constexpr int kBmLineLimit = 8000;

// Characters after which an over-long kanji-kana line is parted.
constexpr char16_t kKanjiBreaks[] = u"。、．，・」』）】！？　 .,)]!?";

// A kanji-kana text source: UTF-16LE units from a byte reader.
class UnitReader {
  public:
    explicit UnitReader(ByteReader& in) : in_(in) {}
    bool Get(char16_t* unit) {
        if (hasPending_) {
            *unit = pending_;
            hasPending_ = false;
            return true;
        }
        const int lo = in_.Get();
        if (lo < 0) return false;
        const int hi = in_.Get();
        if (hi < 0) return false;  // an odd last byte is no unit
        *unit = static_cast<char16_t>(lo | (hi << 8));
        return true;
    }
    void Unget(char16_t unit) {
        pending_ = unit;
        hasPending_ = true;
    }

  private:
    ByteReader& in_;
    char16_t pending_ = 0;
    bool hasPending_ = false;
};

// Reads the next piece of a kanji-kana text: up to a line end, else up to
// kPieceUnits units parted after the last break character (what follows is
// kept in `carry` for the next piece). A CR with an LF after it, an LF or a
// lone CR end a line; an FF ends a page, and a line end right after it
// belongs to it. A 0 unit ends the text.
LineEnd ReadKanjiPiece(UnitReader& in, std::u16string& carry, std::u16string& line,
                       bool& finished) {
    line.swap(carry);
    carry.clear();
    char16_t u = 0;
    for (;;) {
        if (line.size() >= kPieceUnits) {
            std::size_t cut = 0;
            for (std::size_t i = line.size() - 1; i >= 1 && cut == 0; --i)
                if (std::u16string_view(kKanjiBreaks).find(line[i]) != std::u16string_view::npos)
                    cut = i + 1;
            if (cut == 0) {
                cut = line.size();
                // Never between the halves of a surrogate pair.
                if (line[cut - 1] >= 0xD800 && line[cut - 1] <= 0xDBFF) --cut;
            }
            carry.assign(line, cut, std::u16string::npos);
            line.resize(cut);
            return LineEnd::None;
        }
        if (!in.Get(&u) || u == 0) {
            finished = true;
            return LineEnd::Eof;
        }
        if (u == u'\r') {
            char16_t next = 0;
            if (in.Get(&next) && next != u'\n') in.Unget(next);
            return LineEnd::Feed;
        }
        if (u == u'\n') return LineEnd::Feed;
        if (u == u'\f') {
            char16_t next = 0;
            if (in.Get(&next)) {
                if (next == u'\r') {
                    char16_t lf = 0;
                    if (in.Get(&lf) && lf != u'\n') in.Unget(lf);
                } else if (next != u'\n') {
                    in.Unget(next);
                }
            }
            return LineEnd::FormFeed;
        }
        line += u;
    }
}

// Break strings at which an over-long kana line is parted, furthest wins.
const char* const kKanaBreaks[] = {",", ".", "､", "｡", "･", ")", "]", "｣", ">", "}", "\"", "'"};

// Reads one line of a Shift-JIS kana text: up to an LF (a CR before it is
// dropped) or an FF, else kKanaLineBytes bytes parted just after the last
// break string, or at a whole character when there is none.
LineEnd ReadKanaLine(ByteReader& in, std::string& line, bool& finished) {
    line.clear();
    for (;;) {
        if (line.size() >= kKanaLineBytes) {
            int best = -1;
            std::size_t bestLength = 0;
            for (const char* b : kKanaBreaks) {
                const int at = ReverseFindString(std::string_view(line).substr(1), b);
                if (at >= 0 && at + 1 > best) {
                    best = at + 1;
                    bestLength = std::strlen(b);
                }
            }
            std::size_t cut = best >= 0 ? static_cast<std::size_t>(best) + bestLength : line.size();
            if (best < 0) {
                // The last whole character ends the piece.
                std::size_t whole = 0;
                for (std::size_t i = 0; i < line.size();) {
                    const std::size_t n =
                        plat::IsSjisLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
                    if (i + n > line.size()) break;
                    i += n;
                    whole = i;
                }
                cut = whole;
            }
            in.Unget(std::string_view(line).substr(cut));
            line.resize(cut);
            return LineEnd::None;
        }
        const int b = in.Get();
        if (b < 0) {
            finished = true;
            return LineEnd::Eof;
        }
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return LineEnd::Feed;
        }
        if (b == '\f') return LineEnd::FormFeed;
        line += static_cast<char>(b);
    }
}

std::string LibraryRead(const std::u16string& units) {
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

// Whether the last of the lines (records of `bytes`) lacks an end mark.
bool LastLineOpen(const std::string& lines, int bytes) {
    if (lines.size() < static_cast<std::size_t>(bytes)) return false;
    const char* line = lines.data() + lines.size() - static_cast<std::size_t>(bytes);
    for (int i = 0; i < bytes && line[i]; ++i)
        if (line[i] == 0x0D || line[i] == 0x0C) return false;
    return true;
}

// The lines a run could not convert as it should, for the notice that tells
// the user which they are: each by its number and its start.
class MissedLines {
  public:
    // A line parted into pieces counts once.
    void Add(int line, std::string_view sjisText) {
        if (line == last_) return;
        last_ = line;
        ++count_;
        if (shown_.size() >= kShown) return;
        std::string head = ProgressHead(sjisText);
        if (head.size() < sjisText.size()) head += "…";
        shown_.emplace_back(line, std::move(head));
    }
    bool Empty() const { return count_ == 0; }
    // "<source>の次の2行は<what>" and a line for each: "5行目: <its start>";
    // past the first ten only their count.
    std::string Notice(const std::string& sourcePath, const char* what) const {
        char text[128];
        std::snprintf(text, sizeof text, "の次の%d行は", count_);
        std::string notice = sourcePath + text + what;
        for (const auto& [line, head] : shown_) {
            std::snprintf(text, sizeof text, "\n%d行目: ", line);
            notice += text + head;
        }
        if (count_ > static_cast<int>(shown_.size())) {
            std::snprintf(text, sizeof text, "\nほか%d行", count_ - static_cast<int>(shown_.size()));
            notice += text;
        }
        return notice;
    }

  private:
    static constexpr std::size_t kShown = 10;
    int count_ = 0;
    int last_ = 0;
    std::vector<std::pair<int, std::string>> shown_;
};

// The braille lines of a text source on their way into a document: parked
// in a work file line by line, with the lines a parting left open.
struct ParkedLines {
    WorkFile work;
    std::vector<std::size_t> joins;
    std::size_t written = 0;

    // Parks the lines of one source line; `open` when the source line was
    // parted and its paragraph goes on in the next piece.
    bool Add(const std::string& lines, const std::vector<std::size_t>& pieceJoins, bool open,
             int lineBytes, std::string& error) {
        const std::size_t made = lines.size() / static_cast<std::size_t>(lineBytes);
        for (std::size_t j : pieceJoins) joins.push_back(written + j);
        if (open && made > 0 && LastLineOpen(lines, lineBytes)) joins.push_back(written + made - 1);
        if (!work.Write(lines)) {
            error = "変換作業ファイルの書き込みに失敗しました";
            return false;
        }
        written += made;
        return true;
    }

    // Reads the lines back into the document and saves it as the destination.
    int Save(CTenjiBuffer& doc, int lineBytes, int destIndex, const std::string& destPath,
             ConversionConditions& record, std::string& error) {
        if (written == 0) return error = "書き込みデータが存在しません", 0;
        std::string all;
        if (!work.ReadAll(&all)) return error = "変換作業ファイルのオープンに失敗しました", 0;
        work.Remove();
        if (!ReadBackLines(doc, all, lineBytes, joins, error)) return 0;
        // The native formats shown as kana carry their page numbers as text.
        const bool kanaShown =
            (destIndex == kIndexKq || destIndex == kIndexKq2) && record.CharForm() != 0;
        return SaveTargetDocument(doc, destIndex, destPath, record,
                                  kanaShown ? Renumbering::PlainDigits : Renumbering::BrailleDigits,
                                  error)
                   ? 1
                   : 0;
    }
};

// ---- The eight-dot note-taker file ------------------------------------------------------

constexpr std::size_t kBmHeaderSize = 128;

std::string BmHeader(CBrStr& converter, const std::string& destPath,
                     const ConversionConditions& record, std::uint32_t dataSize, int lines,
                     int pages) {
    std::string header(kBmHeaderSize, '\0');
    auto* h = reinterpret_cast<BYTE*>(header.data());
    h[0] = 0x01;
    h[1] = 0x02;
    std::string name = destPath.substr(
        destPath.find_last_of("/\\") == std::string::npos ? 0 : destPath.find_last_of("/\\") + 1);
    std::string cells;
    converter.KanaToBraille(name, cells, 1, 0);
    for (std::size_t i = 0; i < cells.size() && i < 64; ++i) {
        const BYTE c = static_cast<BYTE>(cells[i]);
        h[2 + i] = c == kMarkBlank ? 0x80 : CellToDevice6(c);
    }
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const int fields[] = {t.tm_sec,  t.tm_min,     t.tm_hour,
                          t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100};
    for (int i = 0; i < 6; ++i) {
        h[67 + 2 * i] = static_cast<BYTE>(fields[i] % 10);
        h[68 + 2 * i] = static_cast<BYTE>(fields[i] / 10 % 10);
    }
    h[81] = 1;
    ConversionConditions r = record;
    h[82] = static_cast<BYTE>(r.Lines());
    h[83] = static_cast<BYTE>(r.Cells());
    plat::PutU32(h + 86, dataSize);
    plat::PutU16(h + 90, static_cast<std::uint16_t>(lines));
    plat::PutU16(h + 92, static_cast<std::uint16_t>(pages));
    return header;
}

}  // namespace

// ---- Kanji-kana text ----------------------------------------------------------------------

int ConvertKanjiTextSource(EngineHost& host, int destIndex, const std::string& sourcePath,
                           const std::string& destPath, ConversionConditions& record,
                           std::string& error) {
    const int to = FormatFamily(destIndex);
    if (to == kFamilyKanjiText) return error = "内部エラー Code 003", 0;
    if (record.BrailleKind() == kKindUjbcc) return error = "内部エラー Code 005", 0;

    auto ravkel = std::make_unique<CWinRavkelDll>();
    if (const int code = ravkel->LoadAndInit(); code != 0) {
        char text[128];
        std::snprintf(text, sizeof text, "エラーコード:%d\n%s", code,
                      code == kRavkelDllLoadFailed ? "Ravkel.DLLの読み込みに失敗しました"
                                                   : "Ravkel.DLLの初期化に失敗しました");
        error = text;
        return 0;
    }
    auto fensil = std::make_unique<CWinFensilDll>();
    if (!fensil->LoadAndInit()) return error = FensilErrorText(*fensil), 0;
    BrailleMaker maker(*fensil);
    if (!maker.Prepare(error)) return 0;
    ByteReader source;
    if (!source.Open(sourcePath)) return error = sourcePath + "のオープンに失敗しました。", 0;
    ParkedLines parked;
    WorkFile& work = parked.work;
    if (!work.Create("LOM$FENSIL")) return error = "変換作業ファイルの作成に失敗しました", 0;

    const bool eightDotBm = destIndex == kIndexBm && record.BrailleKind() == kKindEightDotKanji;
    const bool kanaText = to == kFamilyKanaText;
    std::unique_ptr<CBrStr> titleConverter;
    DocumentPtr doc;
    bool reading = true;
    BrailleSettings settings = record.settings;
    if (eightDotBm) {
        titleConverter = std::make_unique<CBrStr>();
        if (!titleConverter->Init()) return error = "点字変換初期化エラー", 0;
        if (!work.Write(BmHeader(*titleConverter, destPath, record, 0, 0, 0)) || !work.Flush())
            return error = "変換作業ファイルの書き込みに失敗しました", 0;
        reading = false;
    } else if (!kanaText) {
        doc = NewTargetDocument(destIndex, record, error);
        if (!doc) return 0;
        // Eight-dot braille goes only into a note-taker file.
        if (settings.nBrailleKind == kKindEightDotKanji) settings.nBrailleKind = kKindKana;
        reading = settings.nBrailleKind == kKindKana;
        settings.nLineCells = doc->CellsPerLine();
    }
    if (settings.nLineCells < 1) settings.nLineCells = 32;

    StartRun(host);
    UnitReader in(source);
    char16_t bom = 0;
    in.Get(&bom);
    if (bom != 0xFEFF) in.Unget(bom);
    if (kanaText) work.Write("\xFF\xFE");

    std::vector<std::uint8_t> cells(kRavkelOutputSize), positions(kRavkelOutputSize);
    std::u16string carry, line, text;
    std::string lines;
    std::vector<std::size_t> pieceJoins;
    int sourceLines = 0, lineNumber = 1;
    MissedLines unread;
    bool finished = false, failed = false, previousPageEnd = false;
    std::uint32_t bmData = 0;
    int bmLines = 0, bmPages = 1, bmCounter = 1;
    const int bmLinesPerPage = std::max<int>(record.Lines(), 1);

    while (!finished) {
        host.PumpMessage();
        if (!host.m_bRunning) break;
        const LineEnd end = ReadKanjiPiece(in, carry, line, finished);
        if (end == LineEnd::Eof && line.empty()) break;
        const int thisLine = lineNumber;
        if (end == LineEnd::Feed || end == LineEnd::FormFeed) ++lineNumber;

        text = line;
        if (end == LineEnd::Feed) text += u'\n';
        if (end == LineEnd::FormFeed && !eightDotBm) text += u'\f';
        if (reading) {
            RavkelParams params{};
            params.text = text.c_str();
            params.cells = cells.data();
            params.cellSources = positions.data();
            params.lineWidth = settings.nLineCells;
            params.mode = kRavkelReadingOnly;
            if (ravkel->KanjiToKana(&params) != 0) {
                error = "かな変換エラーが発生しました";
                failed = true;
                break;
            }
            if (ravkel->LastReadingResult() == 0 && params.reading) {
                text = params.reading;
            } else {
                // The line goes on as it is: its kana and letters still come
                // out, and the notice names it for the user to see to.
                unread.Add(thisLine, ProgressText(line));
            }
            if (record.Alnum() == 1 || record.CharForm() >= 4)
                ReadingToFullWidth(text, record.CharForm() - 3, 1);
            if (host.ShowsProgress())
                host.SetProgressTexts(ProgressText(line), ProgressText(text), true);
        } else if (host.ShowsProgress()) {
            host.SetProgressTexts("点字変換中...", ProgressText(line), true);
        }

        if (kanaText) {
            if (!work.Write(LibraryRead(text))) {
                error = "変換作業ファイルの書き込みに失敗しました";
                failed = true;
                break;
            }
            continue;
        }

        lines.clear();
        pieceJoins.clear();
        if (!maker.Convert(text, settings, &lines, &pieceJoins, error)) {
            failed = true;
            break;
        }
        if (++sourceLines % kClickEvery == 0) host.PlayWave(1, true);
        const std::size_t made = lines.size() / static_cast<std::size_t>(maker.LineBytes());

        if (eightDotBm) {
            std::string record8(1, previousPageEnd ? '\x01' : '\x00');
            if (previousPageEnd) {
                ++bmPages;
                bmCounter = 1;
            }
            bmCounter += static_cast<int>(made);
            while (bmCounter > bmLinesPerPage) {
                ++bmPages;
                bmCounter -= bmLinesPerPage;
            }
            for (std::size_t i = 0; i < made; ++i) {
                std::string cells8(lines.data() + i * maker.LineBytes(),
                                   static_cast<std::size_t>(maker.LineBytes()));
                cells8.resize(std::strlen(cells8.c_str()));
                // The record is the paragraph: its lines' end marks are not cells.
                while (!cells8.empty() &&
                       (static_cast<BYTE>(cells8.back()) == kFensilEightDotParagraphEnd ||
                        static_cast<BYTE>(cells8.back()) == kFensilEightDotPageEnd))
                    cells8.pop_back();
                cells8 += '\0';
                CellToDevice8(reinterpret_cast<BYTE*>(cells8.data()));
                cells8.pop_back();
                record8 += cells8;
                bmData += static_cast<std::uint32_t>(cells8.size());
                host.PlayWave(1, false);
                if (++bmLines >= kBmLineLimit) break;
            }
            record8 += '\0';
            if (!work.Write(record8)) {
                error = "点字変換バッファの書き込みに失敗しました";
                failed = true;
                break;
            }
            if (bmLines >= kBmLineLimit) {
                error = "点字変換データサイズが大きすぎます";
                failed = true;
                break;
            }
            previousPageEnd = end == LineEnd::FormFeed;
            continue;
        }

        if (!parked.Add(lines, pieceJoins, end == LineEnd::None, maker.LineBytes(), error)) {
            failed = true;
            break;
        }
    }

    const bool stopped = EndRun(host);
    if (stopped && !failed) {
        work.Remove();
        error = sourcePath + "の変換処理を中止しました。";
        return 0;
    }
    if (failed) return 0;
    if (source.Failed()) return error = sourcePath + "の読み込みに失敗しました。", 0;

    if (kanaText || eightDotBm) {
        if (eightDotBm &&
            !work.WriteAt(0, BmHeader(*titleConverter, destPath, record, bmData, bmLines, bmPages)))
            return error = "変換作業ファイルの書き込みに失敗しました", 0;
        if (!work.ReplaceDestination(destPath))
            return error = destPath + "の書き込みに失敗しました。", 0;
    } else if (!parked.Save(*doc, maker.LineBytes(), destIndex, destPath, record, error)) {
        return 0;
    }
    if (!unread.Empty())
        host.Notice(
            unread.Notice(sourcePath, "読みに変換できなかったため、元の文字のまま変換しました。"));
    return 1;
}

// ---- Kana text -----------------------------------------------------------------------------

int ConvertKanaTextSource(EngineHost& host, int destIndex, const std::string& sourcePath,
                          const std::string& destPath, ConversionConditions& record,
                          std::string& error) {
    const int to = FormatFamily(destIndex);
    if (to == kFamilyKanaText) return error = "内部エラー Code 002", 0;
    if (record.BrailleKind() == kKindUjbcc) return error = "内部エラー Code 004", 0;
    BrailleSettings settings = record.settings;
    settings.nInputForm = kInputFormWide;
    ByteReader source;
    if (!source.Open(sourcePath)) return error = sourcePath + "のオープンに失敗しました。", 0;

    std::string line;
    bool finished = false;

    if (to != kFamilyKanjiText) {
        auto fensil = std::make_unique<CWinFensilDll>();
        if (!fensil->LoadAndInit()) return error = FensilErrorText(*fensil), 0;
        BrailleMaker maker(*fensil);
        if (!maker.Prepare(error)) return 0;
        ParkedLines parked;
        if (!parked.work.Create("LOM$FENSIL"))
            return error = "変換作業ファイルの作成に失敗しました", 0;
        DocumentPtr doc = NewTargetDocument(destIndex, record, error);
        if (!doc) return 0;
        if (settings.nBrailleKind == kKindEightDotKanji) settings.nBrailleKind = kKindKana;
        settings.nLineCells = doc->CellsPerLine();

        StartRun(host);
        std::string lines;
        std::vector<std::size_t> pieceJoins;
        bool failed = false;
        const std::size_t lineBytes = static_cast<std::size_t>(maker.LineBytes());
        while (!finished) {
            host.PumpMessage();
            if (!host.m_bRunning) break;
            const LineEnd end = ReadKanaLine(source, line, finished);
            if (end == LineEnd::Eof && line.empty()) break;
            lines.clear();
            pieceJoins.clear();
            if (!line.empty()) {
                std::u16string text = SjisToUtf16(line);
                if (end == LineEnd::Feed) text += u'\n';
                if (end == LineEnd::FormFeed) text += u'\f';
                if (!maker.Convert(text, settings, &lines, &pieceJoins, error)) {
                    failed = true;
                    break;
                }
                host.SetProgressTexts("かな変換中...", ProgressHead(line), true);
            } else if (end == LineEnd::Feed || end == LineEnd::FormFeed) {
                lines.assign(lineBytes, '\0');
                lines[0] = end == LineEnd::Feed ? '\x0D' : '\x0C';
            }
            if (!parked.Add(lines, pieceJoins, end == LineEnd::None, maker.LineBytes(), error)) {
                failed = true;
                break;
            }
        }
        const bool stopped = EndRun(host);
        if (stopped && !failed) return error = sourcePath + "の変換処理を中止しました。", 0;
        if (failed || source.Failed()) {
            if (error.empty()) error = sourcePath + "の点字変換処理に失敗しました。";
            return 0;
        }
        return parked.Save(*doc, maker.LineBytes(), destIndex, destPath, record, error);
    }

    // Kanji-kana text.
    auto durvin = std::make_unique<CWinDurvinDll>();
    if (!durvin->LoadAndInit()) return error = DurvinErrorText(*durvin), 0;
    WorkFile work;
    if (!work.Create("LOM$ATOK")) return error = "変換作業ファイルの作成に失敗しました", 0;
    StartRun(host);
    std::vector<char> kanji;
    int lineNumber = 1;
    MissedLines unconverted;
    bool failed = false;
    while (!finished) {
        host.PumpMessage();
        if (!host.m_bRunning) break;
        const LineEnd end = ReadKanaLine(source, line, finished);
        if (end == LineEnd::Eof && line.empty()) break;
        const int thisLine = lineNumber;
        if (end == LineEnd::Feed || end == LineEnd::FormFeed) ++lineNumber;
        std::string text;
        if (!line.empty()) {
            kanji.assign(std::max<std::size_t>(DurvinKanjiRoom(line.size()), 4096), '\0');
            if (durvin->KanaToKanji(line.c_str(), kanji.data(), &settings) == 0) {
                text = kanji.data();
                host.SetProgressTexts(ProgressHead(line),
                                      text.empty() ? std::string() : ProgressHead(text), true);
                host.PlayWave(1, false);
            } else {
                // The kana stay rather than the line being lost.
                text = line;
                unconverted.Add(thisLine, line);
            }
        }
        if (end == LineEnd::Feed) text += "\n";
        if (end == LineEnd::FormFeed) text += "\f\n";
        if (!text.empty() && !work.Write(text)) {
            error = "変換作業ファイルの書き込みに失敗しました";
            failed = true;
            break;
        }
    }
    const bool stopped = EndRun(host);
    if (stopped && !failed) return error = sourcePath + "の漢字変換処理を中止しました。", 0;
    if (failed) return 0;
    if (source.Failed()) return error = sourcePath + "の漢字変換処理に失敗しました。", 0;
    if (!work.ReplaceDestination(destPath))
        return error = destPath + "の書き込みに失敗しました。", 0;
    if (!unconverted.Empty())
        host.Notice(unconverted.Notice(sourcePath,
                                       "漢字に変換できなかったため、かなのまま書き込みました。"));
    return 1;
}

}  // namespace lom
