// Fakes of the outside programs the editor looks for: the screen readers'
// libraries (KTOS's status library, PC-Talker's), and the maker's braille
// program and display driver, which announce themselves by a named mutex.
// Each stands in while it lives, answers as scripted and records what it was
// told.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/named_mutex.h"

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

// A program that holds its named mutex while it runs; its window is made by
// the test on the window system, with the class and caption given here.
class FakeMakerProgram {
public:
    FakeMakerProgram(std::string mutexName, std::string windowClass, std::string caption);
    static FakeMakerProgram Ostrel();  // the braille program
    static FakeMakerProgram Tammok();  // the display driver program

    const std::string& WindowClass() const { return class_; }
    const std::string& Caption() const { return caption_; }
    void Stop() { mutex_.Close(); }

private:
    plat::NamedMutex mutex_;
    std::string class_;
    std::string caption_;
};

// Window classes and captions by which the screen readers are found.
inline constexpr char k95ReaderClass[] = "95Reader";
inline constexpr char k98ReaderClass[] = "98Reader";
inline constexpr char k2000ReaderCaption[] = "2000Reader";

}  // namespace fakes
