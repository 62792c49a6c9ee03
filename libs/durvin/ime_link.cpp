// The IME link: opening the IME and converting one phrase through it.
#include <cstring>

#include "libs/durvin/kana_to_kanji.h"

namespace durvin {

namespace {
const char* const kEntryPoints[] = {
    "ImmGetContext", "ImmCreateContext", "ImmDestroyContext", "ImmSetOpenStatus",
    "ImmNotifyIME", "ImmSetConversionStatus", "ImmGetCompositionStringA",
    "ImmSetCompositionStringA", "ImmGetConversionListA", "ImmGetDescriptionA",
};
constexpr unsigned kNativeFullShape = 9;
constexpr unsigned kPhrasePrediction = 8;
}  // namespace

int CImeLink::Open() {
    if (m_ime) return 1;
    plat::ImeApi* ime = plat::LoadImeLibrary();
    if (!ime) return m_status = kImeNoLibrary, 0;
    for (const char* name : kEntryPoints)
        if (!ime->HasEntryPoint(name)) return m_status = kImeNoEntry, 0;
    if (ime->GetDescription().empty()) return m_status = kImeNoDescription, 0;
    plat::HIMC context = ime->CreateContext();
    if (!context) return m_status = kImeNoContext, 0;
    m_ime = ime;
    m_context = context;
    return m_status = kImeReady, 1;
}

int CImeLink::Convert(const char* kana, std::size_t kanaSize, char* output, std::size_t outputSize) {
    if (m_status >= kImeNotOpened && m_status <= kImeBadParameters) return 0;
    m_status = kImeReady;
    if (!kana || !output || kanaSize < 2 || outputSize < 2) return m_status = kImeBadParameters, 0;
    if (!m_context) return m_status = kImeNoContext, 0;
    if (!m_ime->SetOpenStatus(m_context, true)) return m_status = kImeOpenFailed, 0;
    int result = 0;
    if (!m_ime->SetConversionStatus(m_context, kNativeFullShape, kPhrasePrediction)) {
        m_status = kImeStatusFailed;
    } else if (!m_ime->SetCompositionString(m_context, plat::kScsSetStr, kana,
                                            static_cast<unsigned>(kanaSize - 1))) {
        m_status = kImeSetFailed;
    } else if (!m_ime->NotifyIme(m_context, plat::kNiCompositionStr, plat::kCpsConvert)) {
        m_status = kImeConvertFailed;
    } else if (!m_ime->NotifyIme(m_context, plat::kNiCompositionStr, plat::kCpsComplete)) {
        m_status = kImeCompleteFailed;
    } else {
        std::memset(output, 0, outputSize);
        long n = m_ime->GetCompositionString(m_context, output, static_cast<unsigned>(outputSize - 1));
        if (n >= 0 && n <= static_cast<long>(outputSize - 1)) {
            output[n] = 0;
            result = 1;
        } else {
            m_status = n == plat::kImmErrorNoData ? kImeNoResult : n == plat::kImmErrorGeneral ? kImeResultError
                                                                                               : kImeResultFailed;
        }
    }
    m_ime->SetOpenStatus(m_context, false);
    return result;
}

void CImeLink::Close() {
    if (m_ime && m_context) m_ime->DestroyContext(m_context);
    m_ime = nullptr;
    m_context = nullptr;
    m_status = kImeNotOpened;
}

}  // namespace durvin
