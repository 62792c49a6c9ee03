// The registry: keys and values kept in one file under the data folder, so that
// what the programs store (window placement, debug switch, install locations)
// outlives a run. Key and value names are Shift-JIS, compared without regard to
// ASCII case; value data is kept byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace plat {

enum class RegRoot : BYTE { CurrentUser = 1, LocalMachine = 2 };

enum RegType : DWORD { REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4 };

struct RegValue {
    DWORD type = REG_SZ;
    std::string data;  // raw bytes; a REG_SZ holds its terminating zero
};

// Path of the file that holds the registry.
std::string RegistryFile();

// Keys are paths of names separated by "\" (split lead-byte aware). Creating a
// key creates its parents; deleting one deletes everything below it.
bool RegKeyExists(RegRoot root, std::string_view key);
bool RegCreateKey(RegRoot root, std::string_view key);
bool RegDeleteKey(RegRoot root, std::string_view key);

// Values. Setting a value creates its key. Failures (no such key or value, a
// registry file that cannot be written) return nullopt or false.
std::optional<RegValue> RegQueryValue(RegRoot root, std::string_view key, std::string_view name);
bool RegSetValue(RegRoot root, std::string_view key, std::string_view name, const RegValue& value);
bool RegDeleteValue(RegRoot root, std::string_view key, std::string_view name);

// Names of the direct subkeys and of the values of a key, in creation order.
std::vector<std::string> RegEnumKeys(RegRoot root, std::string_view key);
std::vector<std::string> RegEnumValues(RegRoot root, std::string_view key);

// Typed helpers. A string is read from REG_SZ data up to its first zero; a
// number from REG_DWORD data of exactly four bytes.
std::optional<std::string> RegGetString(RegRoot root, std::string_view key, std::string_view name);
std::optional<DWORD> RegGetDword(RegRoot root, std::string_view key, std::string_view name);
bool RegSetString(RegRoot root, std::string_view key, std::string_view name, std::string_view text);
bool RegSetDword(RegRoot root, std::string_view key, std::string_view name, DWORD value);

}  // namespace plat
