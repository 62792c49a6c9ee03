#include "editor/doc/br_str.h"
#include "editor/doc/fmt_codec.h"

KanaToCells KanaToCellsOf(CBrStr* converter) {
    return [converter](std::string_view text, bool rules) {
        std::string cells;
        converter->KanaToBraille(text, cells, rules ? 1 : 0, 0);
        return cells;
    };
}

std::string NabccTableOf(const CBrStr& converter) {
    if (!converter.HasTables()) return {};
    std::string table;
    for (int i = 0; i < 63; ++i) table += static_cast<char>(converter.GetNabcc(i));
    return table;
}
