// Test helper of the console tools: a stream whose text a test reads back.
#pragma once

#include <stdio.h>

#include <cstdlib>
#include <string>

namespace tools::testing {

class Captured {
public:
    Captured() { stream_ = ::open_memstream(&buffer_, &size_); }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    ~Captured() {
        std::fclose(stream_);
        std::free(buffer_);
    }
    std::FILE* stream() { return stream_; }
    std::string Text() {
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

}  // namespace tools::testing
