// Numbers and single characters read aloud.
#include <cctype>
#include <cstring>

#include "editor/speech/speech_manager.h"
#include "editor/speech/speech_words.h"

namespace sw = speech_words;

namespace {

constexpr std::uint64_t kOverflow = 4294967295u;  // what a failed 32-bit parse gives
constexpr std::size_t kLowDigits = 8;
constexpr std::size_t kGroupDigits = 4;
constexpr std::size_t kMaxHeadDigits = sw::kGroupUnitCount * kGroupDigits;  // 56

}  // namespace

void CSpeechManager::SayDigit(unsigned d) { SpeakChar(static_cast<BYTE>('0' + d)); }

void CSpeechManager::SpeakNumber(const char* digits) {
    if (!IsActive() || digits == nullptr || digits[0] == '\0') return;
    std::size_t length = std::strlen(digits);
    bool allDigits = true, nonZero = false;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        char c = digits[i];
        if (c < '0' || c > '9') {
            allDigits = false;
            break;
        }
        if (c != '0') nonZero = true;
        if (value < kOverflow) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // Zeros alone ("00") say nothing; their digits were said before.
    if (allDigits && digits[0] == '0' && length > 1 && !nonZero) return;
    if (!allDigits) {
        // Not a number at all: the engine reads it as it stands.
        EngineSpeak(digits);
        return;
    }
    if (value < kOverflow) {
        SpeakValue(static_cast<std::uint32_t>(value));
    } else {
        SpeakLongNumber(digits, length);
    }
}

void CSpeechManager::SpeakValue(std::uint32_t value) {
    if (value == 0) {
        SpeakChar('0');
        return;
    }
    // The words of one digit d in the tens, hundreds or thousands place of a
    // group of four; a 1 there says only the place word.
    auto tens = [this](unsigned d) {
        if (d > 1) SayDigit(d);
        SpeakUnit(sw::kTen);
    };
    auto hundreds = [this](unsigned d) {
        if (d == 6) {
            SpeakUnit(sw::kHundred6);
        } else if (d == 8) {
            SpeakUnit(sw::kHundred8);
        } else {
            if (d > 1) SayDigit(d);
            SpeakUnit(d == 3 ? sw::kHundred3 : sw::kHundred);
        }
    };
    auto thousands = [this](unsigned d) {
        if (d > 1) SayDigit(d);
        SpeakUnit(d == 3 ? sw::kThousand3 : sw::kThousand);
    };
    if (value >= 1000000000u) {
        tens(value / 1000000000u);
        value %= 1000000000u;
        if (value < 100000000u) SpeakUnit(sw::kHundredMillion);
    }
    if (value >= 100000000u) {
        SayDigit(value / 100000000u);
        SpeakUnit(sw::kHundredMillion);
        value %= 100000000u;
    }
    // The group of ten-thousands ends in "ﾏﾝ" once its last non-zero digit
    // is said.
    if (value >= 10000000u) {
        thousands(value / 10000000u);
        value %= 10000000u;
        if (value < 10000u) SpeakUnit(sw::kTenThousand);
    }
    if (value >= 1000000u) {
        hundreds(value / 1000000u);
        value %= 1000000u;
        if (value < 10000u) SpeakUnit(sw::kTenThousand);
    }
    if (value >= 100000u) {
        tens(value / 100000u);
        value %= 100000u;
        if (value < 10000u) SpeakUnit(sw::kTenThousand);
    }
    if (value >= 10000u) {
        SayDigit(value / 10000u);
        SpeakUnit(sw::kTenThousand);
        value %= 10000u;
    }
    if (value >= 1000u) {
        thousands(value / 1000u);
        value %= 1000u;
    }
    if (value >= 100u) {
        hundreds(value / 100u);
        value %= 100u;
    }
    if (value >= 10u) {
        tens(value / 10u);
        value %= 10u;
    }
    if (value != 0) SayDigit(value);
}

void CSpeechManager::SpeakLongNumber(const char* digits, std::size_t length) {
    std::size_t head = length > kLowDigits ? length - kLowDigits : 0;
    if (head >= kMaxHeadDigits) {
        // Beyond the largest unit: the digits go to the engine as they stand.
        EngineSpeak(digits);
        return;
    }
    std::size_t groups = (head + kGroupDigits - 1) / kGroupDigits;
    std::size_t start = 0;
    for (std::size_t g = groups; g > 0; --g) {
        std::size_t size = head - start - (g - 1) * kGroupDigits;
        char group[kGroupDigits + 1] = {};
        std::memcpy(group, digits + start, size);
        start += size;
        bool nonZero = false;
        for (std::size_t i = 0; i < size; ++i) nonZero |= group[i] != '0';
        if (!nonZero) continue;
        SpeakNumber(group);
        SpeakUnit(sw::kGroupUnits[g - 1]);
    }
    SpeakNumber(digits + head);
}

void CSpeechManager::SpeakChar(BYTE c) {
    if (!IsActive() || c == 0) return;
    if (m_Type == kEngineReader && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        EngineSpeak(sw::kLetterNames[(c & 0xDF) - 'A']);
        return;
    }
    if (c == ' ' || m_Reading[c][0] == '\0') return;
    EngineSpeak(m_Reading[c]);
}
