// Ulvant: run by the uninstaller from the product's folder; takes no arguments.
#include <cstdio>

#include "platform/core/files.h"
#include "tools/console_args.h"
#include "tools/ulvant/remove_shortcuts.h"

namespace {

constexpr char kUsage[] =
    "Usage: ulvant\n"
    "Removes the launchers that tesmor made for the program beside it (tav, else\n"
    "lom) from the desktop and the applications menu. It takes no arguments.\n";

}  // namespace

int main(int argc, char** argv) {
    const int refused = tools::CheckArguments(argc, argv, kUsage, stdout, stderr);
    if (refused >= 0) return refused;
    return tools::RunUlvant(plat::ProgramFolder(), stdout, stderr);
}
