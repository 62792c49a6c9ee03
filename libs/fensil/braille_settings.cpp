#include "libs/fensil/braille_settings.h"

#include <cstring>

#include "platform/core/bytes.h"

namespace {

// Every field is a 32-bit integer at offset 4 * index; the record is walked as
// such so that the file form never depends on the host's byte order.
constexpr int kFieldCount = static_cast<int>(kBrailleSettingsSize / 4);
static_assert(sizeof(std::int32_t) * kFieldCount == sizeof(BrailleSettings));

}  // namespace

BrailleSettings ReadBrailleSettings(const std::uint8_t* bytes) {
    std::int32_t fields[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i) fields[i] = plat::GetI32(bytes + 4 * i);
    BrailleSettings s;
    std::memcpy(&s, fields, sizeof s);
    return s;
}

void WriteBrailleSettings(const BrailleSettings& settings, std::uint8_t* bytes) {
    std::int32_t fields[kFieldCount];
    std::memcpy(fields, &settings, sizeof fields);
    for (int i = 0; i < kFieldCount; ++i) plat::PutI32(bytes + 4 * i, fields[i]);
}
