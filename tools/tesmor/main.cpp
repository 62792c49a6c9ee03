// Tesmor: run by the installer from the product's folder; takes no arguments.
#include <cstdio>

#include "platform/core/files.h"
#include "tools/console_args.h"
#include "tools/tesmor/create_shortcuts.h"

namespace {

constexpr char kUsage[] =
    "Usage: tesmor\n"
    "Makes the launchers of the program beside it (tav, else lom) on the desktop\n"
    "and in the applications menu. It takes no arguments.\n";

}  // namespace

int main(int argc, char** argv) {
    const int refused = tools::CheckArguments(argc, argv, kUsage, stdout, stderr);
    if (refused >= 0) return refused;
    return tools::RunTesmor(plat::ProgramFolder(), stdout);
}
