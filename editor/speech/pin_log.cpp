#include "editor/speech/pin_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/core/files.h"
#include "platform/sys/drives.h"

void PinLog(const char* line) {
    auto drive = plat::GetDrive('C');
    if (!drive) return;
    std::string path = plat::JoinPath(plat::JoinPath(drive->folder, "log"), "log.txt");
    // Opened for each line, as the program may be stopped at any time; never
    // through a planted link, and readable only by the user (it holds keys).
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    plat::WriteAll(fd, line, std::strlen(line));
    close(fd);
}

void PinLogByte(BYTE byte) {
    char line[8];
    std::snprintf(line, sizeof line, "%x\n", byte);
    PinLog(line);
}
