// Opens arbitrary files as the word dictionary: whatever a file holds, reads
// stay inside their slots and buffers, and what is written reads back.
//
// Input: a first byte with bit 0 clear gives the rest as the whole file (so
// every size reaches the open). With bit 0 set, the rest is a list of patches
// laid over an empty dictionary, each a 3-byte offset, a length byte and that
// many bytes, so that short inputs reach the table and every slot.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "editor/doc/word_dic.h"
#include "platform/core/files.h"

namespace {

using L = WordDicLayout;

std::string g_path;

void RemoveFile() { unlink(g_path.c_str()); }

const std::string& WorkFile() {
    if (g_path.empty()) {
        std::string name = plat::JoinPath(plat::TempFolder(), "fuzz_dic.XXXXXX");
        int fd = mkstemp(name.data());
        if (fd < 0) abort();
        close(fd);
        g_path = name;
        atexit(RemoveFile);
    }
    return g_path;
}

std::string BuildFile(const uint8_t* data, size_t size) {
    if (size == 0 || (data[0] & 1) == 0)
        return std::string(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
    std::string file(L::kFileSize, '\0');
    size_t i = 1;
    while (i + 4 <= size) {
        size_t offset = (data[i] | (data[i + 1] << 8) | (data[i + 2] << 16)) % L::kFileSize;
        size_t n = data[i + 3];
        i += 4;
        n = std::min({n, size - i, L::kFileSize - offset});
        std::memcpy(&file[offset], data + i, n);
        i += n;
    }
    return file;
}

void Check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = WorkFile();
    std::string file = BuildFile(data, size);
    // Overwrite in place: truncating and growing the file each run costs more
    // than everything the run does with it.
    int fd = open(path.c_str(), O_WRONLY);
    Check(fd >= 0 && ftruncate(fd, static_cast<off_t>(file.size())) == 0 &&
          pwrite(fd, file.data(), file.size(), 0) == static_cast<ssize_t>(file.size()));
    close(fd);

    CWordDic dic;
    if (!dic.Open(path)) {
        Check(file.size() != L::kFileSize);
        return 0;
    }
    for (int page = -1; page <= L::kWordPages; ++page)
        for (int entry = -1; entry <= L::kEntriesPerPage; ++entry) {
            DWORD offset = dic.GetWordOffset(page, entry);
            Check(offset == 0 || offset == L::SlotOffset(L::WordEntry(page, entry)));
            Check(std::strlen(dic.GetWord(page, entry)) <= L::kWordSize);
        }
    for (int group = -1; group <= L::kSentenceGroups; ++group)
        for (int entry = -1; entry <= L::kEntriesPerPage; ++entry) {
            DWORD offset = dic.GetSentenceOffset(group, entry);
            Check(offset == 0 || offset == L::SlotOffset(L::SentenceEntry(group, entry)));
            Check(std::strlen(dic.GetSentence(group, entry)) <= L::kSentenceSlotSize / 2);
        }

    // Write into slots picked by the input, then read them back after a close.
    int page = size > 1 ? data[1] % L::kWordPages : 0;
    int entry = size > 2 ? data[2] % L::kEntriesPerPage : 0;
    std::string word(reinterpret_cast<const char*>(data), std::min<size_t>(size, 70));
    std::string sentence(reinterpret_cast<const char*>(data), std::min<size_t>(size, L::kMaxSentence));
    Check(dic.SetWord(page, entry, word));
    Check(dic.SetSentence(page % 2, entry, sentence));
    dic.Close();
    Check(dic.Open(path));
    word.resize(std::min(word.size(), L::kWordSize));
    Check(std::strcmp(dic.GetWord(page, entry), word.c_str()) == 0);
    Check(std::strcmp(dic.GetSentence(page % 2, entry), sentence.c_str()) == 0);
    dic.Close();
    return 0;
}
