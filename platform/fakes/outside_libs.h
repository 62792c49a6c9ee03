// Fakes of the outside screen readers' libraries: KTOS's status library and
// PC-Talker's. Each stands in for the library at its fixed path while it
// lives, answers as scripted and records what it was told.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

// Which exports the fake KTOS library offers.
struct KtosExports {
    bool status = true;
    bool getStatus = true;
    bool setStatus = true;
};

class FakeKtos {
public:
    explicit FakeKtos(KtosExports exports = KtosExports());
    ~FakeKtos();
    FakeKtos(const FakeKtos&) = delete;
    FakeKtos& operator=(const FakeKtos&) = delete;

    static std::string Path();

    bool running = true;             // what KtosStatus answers
    std::map<int, int> items;        // status items; a missing one reads 0
    std::vector<std::pair<int, int>> sets;  // every KtosSetStatus(item, value)
};

class FakePcTalker {
public:
    explicit FakePcTalker(bool withStatusExport = true);
    ~FakePcTalker();
    FakePcTalker(const FakePcTalker&) = delete;
    FakePcTalker& operator=(const FakePcTalker&) = delete;

    static std::string Path();

    int status = 1;  // what PCTKStatus answers: 1 while PC-Talker runs
    int calls = 0;
};

}  // namespace fakes
