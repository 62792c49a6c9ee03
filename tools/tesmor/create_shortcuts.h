// Tesmor: makes a product's launchers (freedesktop desktop entries) on the
// desktop and in the applications menu.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The desktop entry that starts `programPath` (a file-system path), named and
// described by the product name. nullopt when the path holds a control
// character, which no launch line can carry.
std::optional<std::string> DesktopEntry(std::string_view productName, std::string_view programPath);

// Makes a saved launcher one the desktop starts: executable (where readable),
// and marked trusted for GNOME's file manager through the trust marker.
void MarkLaunchable(const std::string& path);
// Marks a launcher trusted; by default gio sets its metadata "trusted" when
// gio is installed. Tests set their own; empty restores the default.
using TrustMarker = std::function<void(const std::string& path)>;
void SetTrustMarker(TrustMarker marker);

// Saves the product's launcher on the desktop, then in the menu, printing one
// line on `out` for each. The menu folder named after the product is not made
// here: the installer owns it, and without it that save reports failure.
void CreateShortcuts(std::string_view productName, const std::string& programPath, std::FILE* out);

// The whole tool: serves the product found in `folder`. Always 0.
int RunTesmor(const std::string& folder, std::FILE* out);

}  // namespace tools
