// The command line of the console tools, which take no arguments: "--help"
// (or "-h") is answered with the usage, anything else is refused with it, so
// that no argument ever runs the tool by mistake.
#pragma once

#include <cstdio>
#include <cstring>

namespace tools {

// -1 when the tool is to run; otherwise the exit status: 0 after printing the
// usage on `out` for "--help", 2 after printing it on `err` for anything else.
inline int CheckArguments(int argc, char** argv, const char* usage, std::FILE* out, std::FILE* err) {
    if (argc <= 1) return -1;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, out);
        return 0;
    }
    std::fputs(usage, err);
    return 2;
}

}  // namespace tools
