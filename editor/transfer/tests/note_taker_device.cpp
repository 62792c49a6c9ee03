// The scripted note-taker as a program of its own, for the end-to-end tests
// of the editor: it publishes a note-taker document of several pages on a
// pseudo-terminal, names that terminal COM<n> in the registry (the data
// folder of its environment, as the editor's), and keeps every document it
// is sent as a file.
//
//   note_taker_device --com N --dir DIR [--pages P]
//
// Writes DIR/published.bmt, prints "READY <terminal>" and then, for each
// document received, DIR/stored<i>.bmt. Ends when its standard input closes.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "editor/transfer/tests/note_taker_documents.h"
#include "editor/transfer/tests/scripted_note_taker.h"
#include "platform/dev/serial_line.h"
#include "platform/sys/registry.h"

namespace {

bool WriteBytes(const std::string& path, const std::string& bytes) {
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) return false;
    }
    return std::rename(part.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int com = 0, pages = 4;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--com")) com = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--dir")) dir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--pages")) pages = std::atoi(argv[i + 1]);
    }
    if (com < 1 || com > 256 || dir.empty() || pages < 1) {
        std::fprintf(stderr, "usage: note_taker_device --com N --dir DIR [--pages P]\n");
        return 2;
    }
    ScriptedNoteTaker device;
    if (!device.IsOpen()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const std::string published = transfer_test::NoteTakerDocument("\x11\x12\x13", pages, 22, 5);
    device.documents = {published};
    if (!WriteBytes(dir + "/published.bmt", published) ||
        !plat::RegSetString(plat::RegRoot::LocalMachine, plat::kSerialCommKey, device.Path(),
                            "COM" + std::to_string(com))) {
        std::fprintf(stderr, "cannot write the document or the registry\n");
        return 1;
    }
    device.Start();
    std::printf("READY %s\n", device.Path().c_str());
    std::fflush(stdout);
    std::size_t written = 0;
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&in, 1, 100);
        if (ready > 0) {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) break;
        }
        const std::vector<std::string> stored = device.Stored();
        for (; written < stored.size(); ++written)
            WriteBytes(dir + "/stored" + std::to_string(written) + ".bmt", stored[written]);
    }
    device.Stop();
    return 0;
}
