// The typed-character rules on the document buffer's working line, cursor
// cell and input settings.
#include <cstring>

#include "editor/doc/tenji_buffer.h"
#include "editor/doc/typed_chars.h"

namespace {

// Runs one query of the rules on the buffer's own members; the quotation
// state carries from one typed character to the next in the buffer.
template <class Query>
auto WithRules(CTenjiBuffer& buffer, Query query) {
    CTypedCharRules rules(buffer.m_Line, buffer.m_nCell, buffer.m_nInputFamily, buffer.m_nInputChars,
                          buffer.m_nInsertMode);
    rules.SetQuotationOpen(buffer.m_nQuoteOpen);
    auto result = query(rules);
    buffer.m_nQuoteOpen = rules.QuotationOpen();
    return result;
}

}  // namespace

int CTenjiBuffer::ConvertInputChar(BYTE c, BYTE* bytes, BYTE* marks) {
    TypedBytes typed = WithRules(*this, [c](CTypedCharRules& r) { return r.ConvertInputChar(c); });
    if (bytes) std::memcpy(bytes, typed.bytes, sizeof typed.bytes);
    if (marks) std::memcpy(marks, typed.marks, sizeof typed.marks);
    return typed.count;
}

int CTenjiBuffer::CharClass(BYTE c, bool loose) {
    return WithRules(*this, [c, loose](CTypedCharRules& r) { return r.CharClass(c, loose); });
}

bool CTenjiBuffer::NeedsNumberSign() {
    return WithRules(*this, [](CTypedCharRules& r) { return r.NeedsNumberSign(); });
}

bool CTenjiBuffer::NeedsLatinSign(bool testOnly) {
    return WithRules(*this, [testOnly](CTypedCharRules& r) { return r.NeedsLatinSign(testOnly); });
}

bool CTenjiBuffer::InCapitalRun() {
    return WithRules(*this, [](CTypedCharRules& r) { return r.InCapitalRun(); });
}

bool CTenjiBuffer::AfterPoint() {
    return WithRules(*this, [](CTypedCharRules& r) { return r.AfterPoint(); });
}
