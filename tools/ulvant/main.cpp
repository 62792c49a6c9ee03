// Ulvant: run by the uninstaller from the product's folder; takes no arguments.
#include <cstdio>

#include "platform/core/files.h"
#include "tools/ulvant/remove_shortcuts.h"

int main() { return tools::RunUlvant(plat::ProgramFolder(), stdout, stderr); }
