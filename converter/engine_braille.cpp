// The engine's braille sources: braille documents and braille text loaded by
// the document core and saved in another braille format, or read into kana
// or kanji-kana text by the braille-to-kana library; and the eight-dot
// note-taker file read into kanji-kana text.
#include <algorithm>
#include <cstring>
#include <memory>

#include "converter/engine_parts.h"
#include "converter/layout_ops.h"
#include "converter/lom_formats.h"
#include "editor/doc/win_durvin_dll.h"
#include "libs/durvin/durvin_exports.h"

namespace lom {

namespace {

constexpr int kClickEvery = 1000;
constexpr long long kBmHeaderSize = 128;
constexpr BYTE kPageNumberRecord = 0x80;

// The eight-dot note-taker file into kanji-kana text: one record per
// paragraph (its first byte 1 when a page ended before it), each read by the
// braille-to-kana library.
int ConvertEightDotBm(EngineHost& host, int destIndex, const std::string& sourcePath,
                      const std::string& destPath, ConversionConditions& record,
                      std::string& error) {
    if (FormatFamily(destIndex) != kFamilyKanjiText) return error = "変換パラメータエラーです。", 0;
    auto durvin = std::make_unique<CWinDurvinDll>();
    if (!durvin->LoadAndInit()) return error = DurvinErrorText(*durvin), 0;
    WorkFile work;
    if (!work.Create("LOM$ATOK")) return error = "変換作業ファイルの作成に失敗しました", 0;
    ByteReader source;
    if (!source.Open(sourcePath)) return error = sourcePath + "の読み込みに失敗しました。", 0;
    const long long size = source.Size();
    if (size >= 0 && size <= kBmHeaderSize - 1)
        return error = sourcePath + "は不正なファイルか壊れています。", 0;
    for (long long i = 0; i < kBmHeaderSize; ++i)
        if (source.Get() < 0) return error = sourcePath + "の読み込みエラーです。", 0;

    StartRun(host);
    BrailleSettings settings = record.settings;
    std::string cells, pending, kana;
    bool havePending = false, failed = false;
    int first = source.Get();
    while (first >= 0) {
        host.PumpMessage();
        if (!host.m_bRunning) break;
        cells.clear();
        int b = 0;
        while ((b = source.Get()) > 0) cells += static_cast<char>(b);
        const int flag = first;
        first = b == 0 ? source.Get() : -1;
        if (flag == kPageNumberRecord) continue;
        // A record that opens a page ends the paragraph before it with the
        // page end: the break stays where the file has it.
        if (havePending) {
            pending += (flag & 1) ? "\f\n" : "\n";
            if (!work.Write(pending)) {
                error = sourcePath + "の漢字変換処理に失敗しました。";
                failed = true;
                break;
            }
        }
        kana.assign(DurvinKanaRoom(cells.size()), '\0');
        if (durvin->TavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), kana.data(),
                              &settings) != 0) {
            failed = true;
            break;
        }
        pending = kana.c_str();
        havePending = true;
        host.SetProgressTexts("漢字変換中...", ProgressHead(pending), true);
    }
    if (!failed && havePending && host.m_bRunning) {
        pending += "\n";
        if (!work.Write(pending)) failed = true;
    }
    const bool stopped = EndRun(host);
    if (failed || source.Failed()) return error = sourcePath + "の漢字変換処理に失敗しました。", 0;
    if (stopped) return error = sourcePath + "の漢字変換処理を中止しました。", 0;
    if (!work.ReplaceDestination(destPath))
        return error = destPath + "の書き込みに失敗しました。", 0;
    return 1;
}

bool IsSkippedLine(BYTE flags) { return (flags & 0xE0) == 0x40; }

// The document's cells read into text through the braille-to-kana library.
int DocumentToText(EngineHost& host, CTenjiBuffer& doc, int destIndex,
                   const std::string& sourcePath, const std::string& destPath,
                   ConversionConditions& record, std::string& error) {
    const bool kanaDest = FormatFamily(destIndex) == kFamilyKanaText;
    const int kind = record.BrailleKind();
    const bool toKanji = !kanaDest && (kind == kKindKana || kind == kKindUjbcc);
    const std::string what = kanaDest ? "かな" : "漢字";
    auto durvin = std::make_unique<CWinDurvinDll>();
    if (!durvin->LoadAndInit()) return error = DurvinErrorText(*durvin), 0;
    WorkFile work;
    if (!work.Create("LOM$ATOK")) return error = "変換作業ファイルの作成に失敗しました", 0;

    StartRun(host);
    BrailleSettings settings = record.settings;
    if (toKanji && kind == kKindUjbcc) {
        settings.nEnglishMode = 0;
        settings.nStartLanguage = 0;
        settings.nAlnumWidth = 0;
    }
    std::string cells, text;
    int count = 0;
    bool failed = false;
    auto convert = [&](BYTE end) {
        text.clear();
        if (!ConvertBrailleLine(text, cells, *durvin, end, &settings, toKanji, &host)) return false;
        durvin->GetRavkelInfo(&settings);
        if (++count % kClickEvery == 0 && toKanji) host.PlayWave(1, true);
        cells.clear();
        return text.empty() || work.Write(text);
    };
    for (LineNode* node = doc.m_Lines.LineStart()->next; node->IsData() && !failed;
         node = node->next) {
        host.PumpMessage();
        if (!host.m_bRunning) break;
        if (IsSkippedLine(node->flags)) continue;
        const BYTE* t = node->record + 2;
        for (std::size_t i = 0; i < kLineTextSize && t[i]; ++i) {
            if (t[i] == 0x0D || t[i] == 0x0C) {
                if (!convert(t[i])) {
                    failed = true;
                    break;
                }
            } else {
                cells += static_cast<char>(t[i]);
            }
        }
    }
    if (!failed && host.m_bRunning && !cells.empty() && !convert(0)) failed = true;
    const bool stopped = EndRun(host);
    if (failed) return error = sourcePath + "の" + what + "変換処理に失敗しました。", 0;
    if (stopped) return error = sourcePath + "の" + what + "変換処理を中止しました。", 0;
    if (!work.ReplaceDestination(destPath))
        return error = destPath + "の書き込みに失敗しました。", 0;
    return 1;
}

}  // namespace

int ConvertBrailleLine(std::string& out, const std::string& cells, CWinDurvinDll& durvin,
                       BYTE lineEnd, BrailleSettings* settings, bool toKanji, EngineHost* host) {
    const char* end = lineEnd == 0x0D ? "\n" : lineEnd == 0x0C ? "\f\n" : "";
    if (cells.empty()) {
        out += end;
        return 1;
    }
    std::string kana(DurvinKanaRoom(cells.size()), '\0');
    if (durvin.TavToKana(reinterpret_cast<const unsigned char*>(cells.c_str()), kana.data(),
                         settings) != 0)
        return 0;
    kana.resize(std::strlen(kana.c_str()));
    if (!toKanji) {
        out += kana;
        out += end;
        if (host) host->SetProgressTexts("かな変換中...", ProgressHead(kana), true);
        return 1;
    }
    std::string kanji(std::max<std::size_t>(DurvinKanjiRoom(kana.size()), 4100), '\0');
    if (durvin.KanaToKanji(kana.c_str(), kanji.data(), settings) != 0) return 0;
    kanji.resize(std::strlen(kanji.c_str()));
    out += kanji;
    out += end;
    if (host) host->SetProgressTexts(ProgressHead(kana), ProgressHead(kanji), true);
    return 1;
}

int ConvertBrailleSource(EngineHost& host, int sourceIndex, const std::string& sourcePath,
                         int destIndex, const std::string& destPath, ConversionConditions& record,
                         std::string& error, int severalFiles) {
    if (sourceIndex == kIndexBm && record.BrailleKind() == kKindEightDotKanji)
        return ConvertEightDotBm(host, destIndex, sourcePath, destPath, record, error);

    const int from = FormatFamily(sourceIndex), to = FormatFamily(destIndex);
    DocumentPtr doc(new CTenjiBuffer);
    if (!doc->Attach(nullptr, nullptr))
        return error = "ドキュメントクラスの初期化に失敗しました。", 0;
    TenjiSettings layout;
    layout.inputChars = 0;
    if (sourceIndex == kIndexFormattedNabcc) {
        layout.maxCol = record.SourceCells() != 0 ? record.SourceCells() : 32;
        layout.maxLine = record.SourceLines() != 0 ? record.SourceLines() : 18;
        layout.pageLine = record.SourcePageNumbers() == 1 ? 1 : 0;
    } else if (from == kFamilyBrailleText && to == kFamilyBrailleDoc) {
        layout.maxCol = record.Cells() != 0 ? record.Cells() : 32;
        layout.maxLine = record.Lines() != 0 ? record.Lines() : 18;
        layout.pageLine = record.PageNumbers() == 1 ? 1 : 0;
    }
    doc->ApplySettings(layout, true);
    std::string head;
    if (ByteReader start; start.Open(sourcePath))
        for (int b = 0; head.size() < kReaderHeadBytes && (b = start.Get()) >= 0;)
            head += static_cast<char>(b);
    if (!doc->LoadFile(sourcePath, 0, ReaderFormatID(GetEngineFormatID(sourceIndex), head)))
        return error = sourcePath + "の読み込みに失敗しました。", 0;
    // The page reader takes every page's first row for its number; the
    // source layout says whether the file has them.
    if (sourceIndex == kIndexFormattedNabcc && record.SourcePageNumbers() != 1) {
        ClearPageNumberLines(doc.get());
        doc->m_Format.pageLine = 0;
    }

    int result = 0;
    TenjiRange range;
    const bool docSource = from == kFamilyBrailleDoc;
    if (to == kFamilyKanaText || to == kFamilyKanjiText) {
        if (docSource && !SelectPageRange(&range, doc.get(), &record, sourcePath, error)) return 0;
        result = DocumentToText(host, *doc, destIndex, sourcePath, destPath, record, error);
    } else {
        Renumbering renumber = Renumbering::None;
        if (docSource && to == kFamilyBrailleDoc) {
            if (!severalFiles) {
                if (!SelectPageRange(&range, doc.get(), &record, sourcePath, error)) return 0;
                ApplyConditionsToDocument(doc.get(), &record);
            }
        } else if (docSource) {
            if (!SelectPageRange(&range, doc.get(), &record, sourcePath, error)) return 0;
        } else if (to == kFamilyBrailleDoc) {
            ApplyConditionsToDocument(doc.get(), &record);
            renumber = Renumbering::BrailleDigits;
        }
        result = SaveTargetDocument(*doc, destIndex, destPath, record, renumber, error) ? 1 : 0;
    }
    if (!result && error.empty()) error = "内部エラー Code 001";
    return result;
}

}  // namespace lom
