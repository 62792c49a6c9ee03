// Anthy behind the IME interface.
#include "platform/sys/ime_anthy.h"

#include <anthy/anthy.h>

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/sjis.h"
#include "platform/sys/ime_kana.h"

namespace plat {

namespace {

// One input context: the composition set last and the result of its
// conversion, readable once the composition was completed.
struct AnthyContext {
    anthy_context_t anthy = nullptr;
    std::string composition;  // Shift-JIS
    std::string result;       // Shift-JIS
    bool converted = false;
    bool completed = false;
};

constexpr char16_t kHalfVoiced = 0xFF9E, kHalfSemiVoiced = 0xFF9F;

// The kana that take the voiced mark (its form is the next code point) and
// the semi-voiced mark (two code points on); ウ becomes ヴ.
const char16_t kVoicable[] = u"カキクケコサシスセソタチツテトハヒフヘホウ";
const char16_t kSemiVoicable[] = u"ハヒフヘホ";
bool Voicable(char16_t c) { return std::u16string_view(kVoicable).find(c) != std::u16string_view::npos; }
bool SemiVoicable(char16_t c) { return std::u16string_view(kSemiVoicable).find(c) != std::u16string_view::npos; }

// The first candidate of a segment in Shift-JIS. A segment of punctuation
// only keeps what was written (Anthy may offer "." for "。"), and a candidate
// that Shift-JIS cannot hold gives way to the segment's reading.
std::string SegmentText(anthy_context_t anthy, int segment) {
    const std::string reading = AnthySegmentText(anthy, segment, NTH_UNCONVERTED_CANDIDATE);
    if (!HasKana(reading)) return Utf8ToCp932(reading).value_or("");
    if (std::optional<std::string> text = Utf8ToCp932(AnthySegmentText(anthy, segment, 0))) {
        if (!text->empty()) return *text;
    }
    return Utf8ToCp932(reading).value_or("");
}

bool IsDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19); }
bool IsPieceEnd(char16_t c) { return c == u'。' || c == u'、' || c == u'！' || c == u'？' || c == u' ' || c == u'　'; }

}  // namespace

bool HasKana(const std::string& utf8) {
    std::optional<std::u16string> text = Utf8ToUtf16(utf8);
    if (!text) return false;
    for (char16_t c : *text)
        if (c >= 0x3041 && c <= 0x30FA) return true;
    return false;
}

std::string AnthySegmentText(anthy_context* anthy, int segment, int candidate) {
    const int length = anthy_get_segment(anthy, segment, candidate, nullptr, 0);
    if (length < 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    if (anthy_get_segment(anthy, segment, candidate, buffer.data(), length + 1) < 0) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::vector<AnthyPiece> SplitAnthyReading(const std::string& reading) {
    std::vector<AnthyPiece> pieces;
    const std::u16string text = Utf8ToUtf16(reading).value_or(std::u16string());
    std::u16string pending;  // text for Anthy not yet cut into a piece
    auto flush = [&] {
        // Cut after the last sentence mark or blank that leaves a full piece,
        // else at the limit.
        while (pending.size() > kAnthyPieceLimit) {
            std::size_t cut = kAnthyPieceLimit;
            for (std::size_t i = kAnthyPieceLimit; i > kAnthyPieceLimit / 2; --i) {
                if (IsPieceEnd(pending[i - 1])) {
                    cut = i;
                    break;
                }
            }
            pieces.push_back({Utf16ToUtf8(pending.substr(0, cut)).value_or(""), true});
            pending.erase(0, cut);
        }
        if (!pending.empty()) pieces.push_back({Utf16ToUtf8(pending).value_or(""), true});
        pending.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            pending += text[i++];
            continue;
        }
        // A number: digits, with single separators between digits.
        std::size_t end = i;
        while (end < text.size() &&
               (IsDigit(text[end]) || ((text[end] == u',' || text[end] == u'.') && end + 1 < text.size() &&
                                       end > i && IsDigit(text[end + 1]))))
            ++end;
        // Anthy reads a counter after a number by its last digit, so that
        // one goes with the text after it; the rest is written as Anthy
        // writes digits (half-width).
        const bool textFollows = end < text.size() && !IsPieceEnd(text[end]);
        const std::size_t kept = textFollows ? end - 1 : end;
        std::string digits;
        for (std::size_t k = i; k < kept; ++k) {
            char16_t c = text[k];
            digits += static_cast<char>(c >= 0xFF10 ? u'0' + (c - 0xFF10) : c);
        }
        if (!digits.empty()) {
            flush();
            pieces.push_back({digits, false});
        }
        i = kept;
        if (textFollows) pending += text[i++];
    }
    flush();
    return pieces;
}

std::string KanaToAnthyReading(const std::string& sjis) {
    std::optional<std::u16string> text = Cp932ToUtf16(sjis);
    if (!text) return {};
    std::u16string out;
    for (char16_t c : *text) {
        if (c == kHalfVoiced && !out.empty() && Voicable(out.back())) {
            out.back() = out.back() == u'ウ' ? u'ヴ' : static_cast<char16_t>(out.back() + 1);
            continue;
        }
        if (c == kHalfSemiVoiced && !out.empty() && SemiVoicable(out.back())) {
            out.back() = static_cast<char16_t>(out.back() + 2);
            continue;
        }
        if (c == kHalfVoiced) c = u'゛';
        else if (c == kHalfSemiVoiced) c = u'゜';
        else if (const char16_t full = ime::FullFormOfHalfKana(c)) c = full;
        out += c;
    }
    // Anthy reads hiragana: katakana (and the katakana just made) turn into it.
    for (char16_t& c : out) {
        if (c >= u'ァ' && c <= u'ヶ') c = static_cast<char16_t>(c - 0x60);
    }
    return Utf16ToUtf8(out).value_or("");
}

AnthyIme* AnthyIme::Instance() {
    static AnthyIme* ime = [] {
        return anthy_init() == 0 ? new AnthyIme : nullptr;
    }();
    return ime;
}

bool AnthyIme::HasEntryPoint(const char*) { return true; }

std::string AnthyIme::GetDescription() { return std::string("Anthy ") + anthy_get_version_string(); }

HIMC AnthyIme::CreateContext() {
    anthy_context_t anthy = anthy_create_context();
    if (!anthy) return nullptr;
    anthy_context_set_encoding(anthy, ANTHY_UTF8_ENCODING);
    auto* context = new AnthyContext;
    context->anthy = anthy;
    return context;
}

void AnthyIme::DestroyContext(HIMC handle) {
    auto* context = static_cast<AnthyContext*>(handle);
    if (!context) return;
    anthy_release_context(context->anthy);
    delete context;
}

bool AnthyIme::SetOpenStatus(HIMC handle, bool) { return handle != nullptr; }

bool AnthyIme::SetConversionStatus(HIMC handle, unsigned, unsigned) { return handle != nullptr; }

bool AnthyIme::SetCompositionString(HIMC handle, int index, const char* text, unsigned length) {
    auto* context = static_cast<AnthyContext*>(handle);
    if (!context || index != kScsSetStr || !text) return false;
    context->composition.assign(text, strnlen(text, length));
    context->result.clear();
    context->converted = context->completed = false;
    return true;
}

bool AnthyIme::NotifyIme(HIMC handle, int action, int index) {
    auto* context = static_cast<AnthyContext*>(handle);
    if (!context || action != kNiCompositionStr) return false;
    if (index == kCpsConvert) {
        std::string reading = KanaToAnthyReading(context->composition);
        if (reading.empty() && !context->composition.empty()) return false;
        // Anthy is called on the caller's thread: it is given bounded pieces
        // and never a long number (see SplitAnthyReading).
        std::string result;
        for (const AnthyPiece& piece : SplitAnthyReading(reading)) {
            if (!piece.convert) {
                result += piece.text;
                continue;
            }
            if (anthy_set_string(context->anthy, piece.text.c_str()) != 0) return false;
            anthy_conv_stat stat{};
            if (anthy_get_stat(context->anthy, &stat) != 0) return false;
            for (int i = 0; i < stat.nr_segment; ++i) result += SegmentText(context->anthy, i);
        }
        context->result = std::move(result);
        context->converted = true;
        return true;
    }
    if (index == kCpsComplete) {
        // Completing an unconverted composition gives it back as it stands.
        if (!context->converted) context->result = context->composition;
        context->completed = true;
        return true;
    }
    return false;
}

long AnthyIme::GetCompositionString(HIMC handle, char* buffer, unsigned size) {
    auto* context = static_cast<AnthyContext*>(handle);
    if (!context || !buffer) return kImmErrorGeneral;
    if (!context->completed || context->result.empty()) return kImmErrorNoData;
    // Never end the copy inside a double-byte character.
    std::size_t n = 0;
    while (n < context->result.size()) {
        std::size_t step = IsSjisLeadByte(static_cast<unsigned char>(context->result[n])) ? 2 : 1;
        if (n + step > size) break;
        n += step;
    }
    std::memcpy(buffer, context->result.data(), n);
    return static_cast<long>(n);
}

}  // namespace plat
