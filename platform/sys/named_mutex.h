// Named mutexes: a name that exists while some process holds it open. Programs
// use them to tell whether another program (or another copy of themselves)
// runs. Names are Shift-JIS; the name is seen by every process of the user and
// by no other user's.
#pragma once

#include <string>
#include <string_view>

namespace plat {

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex() { Close(); }
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;

    // Creates the name or opens it when it exists already (AlreadyExisted
    // tells which). False when the name cannot be made (no private folder).
    bool Create(std::string_view name);
    // The last holder to close takes the name away.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    bool AlreadyExisted() const { return existed_; }

private:
    int fd_ = -1;
    bool existed_ = false;
    std::string path_;
};

// Whether some process of the user holds the name open (the open-existing
// test).
bool NamedMutexExists(std::string_view name);

}  // namespace plat
