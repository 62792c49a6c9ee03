// Grenda: run once by the installer; takes no arguments.
#include <cstdio>

#include "platform/core/files.h"
#include "tools/console_args.h"
#include "tools/grenda/grenda.h"

int main(int argc, char** argv) {
    const int refused = tools::CheckArguments(argc, argv, tools::kGrendaUsage, stdout, stderr);
    if (refused >= 0) return refused;
    return tools::RunGrenda(tools::DictionaryArchivePath(), plat::DataFolder(), stdout, stderr);
}
