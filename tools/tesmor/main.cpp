// Tesmor: run by the installer from the product's folder; takes no arguments.
#include <cstdio>

#include "platform/core/files.h"
#include "tools/tesmor/create_shortcuts.h"

int main() { return tools::RunTesmor(plat::ProgramFolder(), stdout); }
