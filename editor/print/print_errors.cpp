#include "editor/print/print_errors.h"

#include <cstdio>

namespace {

std::string Format(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

const char* const kFullDigits[6] = {"１", "２", "３", "４", "５", "６"};

}  // namespace

std::string ErrorCellText(BYTE cell, CellTextForm form) {
    if (cell == 0xC0) return form == CellTextForm::kList ? "改行" : "ｶｲｷﾞｮｰ";
    if (cell == 0x40) return form == CellTextForm::kList ? "改頁" : "ｶｲﾍﾟｰｼﾞ";
    if (cell == 0x80) return form == CellTextForm::kList ? "スペース" : "ｽﾍﾟｰｽ";
    if ((cell & 0x3F) == 0) return {};
    std::string out;
    for (int dot = 0; dot < 6; ++dot) {
        if (!(cell & (1 << dot))) continue;
        if (form == CellTextForm::kList) {
            out += kFullDigits[dot];
        } else {
            if (form == CellTextForm::kSpoken && !out.empty()) out += ' ';
            out += static_cast<char>('1' + dot);
        }
    }
    out += form == CellTextForm::kList ? "の点" : "ﾉ ﾃﾝ";
    return out;
}

std::string ErrorSummaryText(int side, int count) {
    std::string out = side == 1 ? "表面に" : side != 0 ? "裏面に" : "";
    return out + Format("%d個のエラーがありました。", count);
}

std::string ErrorRowText(const PrintErrorRecord& r) {
    return Format("%d行 %dマス ", r.line, r.column) + ErrorCellText(r.cell, CellTextForm::kList);
}

std::string ErrorSpokenRow(const PrintErrorRecord& r) {
    return Format("%dｷﾞｮｰ %dﾏｽ ", r.line, r.column) + ErrorCellText(r.cell, CellTextForm::kSpoken);
}

std::string ErrorDisplayRow(const PrintErrorRecord& r) {
    return Format("%dｷﾞｮｰ %dﾏｽ ", r.line, r.column) + ErrorCellText(r.cell, CellTextForm::kDisplay);
}

std::string ErrorListSpeech(int side, const std::vector<PrintErrorRecord>& errors, int selected, int mode) {
    const bool valid = selected >= 0 && selected < static_cast<int>(errors.size());
    const std::string row = valid ? ErrorSpokenRow(errors[static_cast<std::size_t>(selected)]) : "ｾﾝﾀｸ ﾅｼ";
    if (mode == 1) {
        std::string out = side == 1 ? "ｵﾓﾃﾒﾝﾆ " : side != 0 ? "ｳﾗﾒﾝﾆ " : "";
        out += Format("%dｺﾉ ｴﾗｰｶﾞ ｱﾘﾏｼﾀ  ", static_cast<int>(errors.size()));
        out += "ｴﾗｰ ｶｼｮ  p  ";
        for (std::size_t i = 0; i < errors.size(); ++i) {
            if (i > 0) out += "  ";
            out += ErrorSpokenRow(errors[i]);
        }
        return out;
    }
    if (mode == 2) return "ｴﾗｰ ｶｼｮ  p  " + row;
    return row;
}

std::string ErrorListDisplay(int side, const std::vector<PrintErrorRecord>& errors, int selected) {
    const bool valid = selected >= 0 && selected < static_cast<int>(errors.size());
    std::string out = side == 1 ? "ｵﾓﾃ " : side != 0 ? "ｳﾗ " : "";
    out += Format("ｴﾗｰ %d ｰｰﾀ ｶｼｮ  p  ", static_cast<int>(errors.size()));
    return out + (valid ? ErrorDisplayRow(errors[static_cast<std::size_t>(selected)]) : "ｾﾝﾀｸ ﾅｼ");
}

std::string ManyErrorsText(bool doubleSided, bool back) {
    std::string out = doubleSided ? (back ? "裏面の" : "表面の") : "";
    return out + "たくさんのエラーがありました";
}

std::string PrintErrorsClipboardText(const PrintErrorList& errors) {
    if (errors.empty()) return {};
    std::string out = "ルドラン印刷エラー情報\n";
    bool first = true;
    int page = 0;
    for (const PrintErrorRecord& e : errors) {
        if (first || e.page != page) {
            if (!first) out += "\n";
            out += Format("%d頁\n", e.page);
            page = e.page;
            first = false;
        }
        out += Format("%d行 %d列 ", e.line, e.column) + ErrorCellText(e.cell, CellTextForm::kList) + "\n";
    }
    return out;
}
