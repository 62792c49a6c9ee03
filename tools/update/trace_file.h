// The updater's trace file: written only while its debug switch is on (the
// value "iQorDebug" 1 under the updater's key of the maker's machine-wide
// key), to the file its value "LogFile" names or else "qor/log/log.txt" in
// the data folder, readable by the user alone.
#pragma once

#include <string>

namespace update {

class TraceFile {
public:
    TraceFile();  // reads the switch and the file's name
    bool On() const { return on_; }
    const std::string& Path() const { return path_; }
    // Appends one line (a line end is added); nothing when the switch is off
    // or the file cannot be written.
    void Line(const std::string& text) const;

private:
    bool on_ = false;
    std::string path_;
};

}  // namespace update
