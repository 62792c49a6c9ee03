// Grenda: run once by the installer; takes no arguments.
#include <cstdio>

#include "platform/core/files.h"
#include "tools/grenda/unzip_dictionary.h"

int main() { return tools::RunGrenda(tools::DictionaryArchivePath(), plat::DataFolder(), stdout, stderr); }
