// Ulvant: removes a product's launchers from the desktop and the menu.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tools {

// Deletes the desktop launcher, then the menu launcher, printing each deletion
// on `out` and each failure on `err`. The menu folder stays. Returns 0.
int RemoveShortcutFiles(std::string_view productName, std::FILE* out, std::FILE* err);

// The whole tool: serves the product found in `folder`. Always 0.
int RunUlvant(const std::string& folder, std::FILE* out, std::FILE* err);

}  // namespace tools
