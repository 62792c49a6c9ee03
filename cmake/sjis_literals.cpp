// Copies source files for the clang build with every non-ASCII character of
// an ordinary string or character literal written as the octal escapes of its
// Shift-JIS (code page 932) bytes. GCC turns those literals into Shift-JIS
// itself (-fexec-charset=CP932); clang knows no execution character set but
// UTF-8, so without the copies the fuzz targets would run on other bytes than
// the programs that ship. The conversion is glibc's iconv "CP932", the one GCC
// uses. Literals with a u8, u, U or L prefix, comments and code are copied as
// they are.
//
//   tav_sjis_literals <source root> <output root> <list file>
//
// The list file names one source file a line (absolute, below the source
// root). A copy is written only when its contents change, so that a build
// recompiles only what changed.
#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool ReadAll(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

bool MakeFolders(const std::string& file) {
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        std::string dir = file.substr(0, slash);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

class Converter {
public:
    Converter() : cd_(iconv_open("CP932", "UTF-8")) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // UTF-8 text to Shift-JIS; false when a character has no Shift-JIS form.
    bool ToSjis(const std::string& utf8, std::string* out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string in = utf8;
        out->assign(in.size() * 2 + 4, '\0');
        char* src = in.data();
        std::size_t srcLeft = in.size();
        char* dst = out->data();
        std::size_t dstLeft = out->size();
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
        out->resize(out->size() - dstLeft);
        return true;
    }

private:
    iconv_t cd_;
};

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Rewrites one file; false with `error` set when a literal cannot be converted.
class Rewriter {
public:
    Rewriter(Converter& conv, const std::string& text) : conv_(conv), in_(text) {}

    bool Run(std::string* out, std::string* error) {
        std::size_t i = 0;
        const std::size_t n = in_.size();
        while (i < n) {
            const char c = in_[i];
            if (c == '/' && i + 1 < n && in_[i + 1] == '/') {
                i = CopyLineComment(i);
            } else if (c == '/' && i + 1 < n && in_[i + 1] == '*') {
                std::size_t end = in_.find("*/", i + 2);
                end = end == std::string::npos ? n : end + 2;
                out_.append(in_, i, end - i);
                i = end;
            } else if (c == '"' || c == '\'') {
                const std::string prefix = WordBefore(i);
                if (c == '\'' && !prefix.empty() && prefix != "u" && prefix != "U" && prefix != "L" &&
                    prefix != "u8") {
                    out_ += c;  // a digit separator (1'000)
                    ++i;
                    continue;
                }
                const bool raw = c == '"' && !prefix.empty() && prefix.back() == 'R';
                const std::string kind = raw ? prefix.substr(0, prefix.size() - 1) : prefix;
                const bool narrow = kind.empty();
                if (!(raw ? Raw(i, narrow) : Quoted(i, c, narrow))) {
                    *error = "line " + std::to_string(Line(i)) + ": " + error_;
                    return false;
                }
                i = next_;
            } else {
                out_ += c;
                ++i;
            }
        }
        *out = std::move(out_);
        return true;
    }

private:
    // The identifier or number that ends right before `at`.
    std::string WordBefore(std::size_t at) const {
        std::size_t start = at;
        while (start > 0 && IsWordChar(in_[start - 1])) --start;
        return in_.substr(start, at - start);
    }

    int Line(std::size_t at) const {
        int line = 1;
        for (std::size_t k = 0; k < at; ++k) line += in_[k] == '\n';
        return line;
    }

    std::size_t CopyLineComment(std::size_t i) {
        const std::size_t n = in_.size();
        for (; i < n; ++i) {
            if (in_[i] == '\n' && !(i > 0 && in_[i - 1] == '\\')) break;
            out_ += in_[i];
        }
        return i;
    }

    void AppendOctal(const std::string& bytes) {
        for (unsigned char b : bytes) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", b);
            out_ += esc;
        }
    }

    // Converts a run of non-ASCII bytes starting at `i`; the index after it.
    bool ConvertRun(std::size_t i, std::size_t* end) {
        std::size_t j = i;
        while (j < in_.size() && static_cast<unsigned char>(in_[j]) >= 0x80) ++j;
        std::string sjis;
        if (!conv_.ToSjis(in_.substr(i, j - i), &sjis)) {
            error_ = "\"" + in_.substr(i, j - i) + "\" has no Shift-JIS form";
            return false;
        }
        AppendOctal(sjis);
        *end = j;
        return true;
    }

    // "..." or '...' starting at the quote `i`.
    bool Quoted(std::size_t i, char quote, bool narrow) {
        const std::size_t n = in_.size();
        out_ += quote;
        std::size_t k = i + 1;
        while (k < n && in_[k] != quote && in_[k] != '\n') {
            if (in_[k] == '\\' && k + 1 < n) {
                out_.append(in_, k, 2);
                k += 2;
            } else if (narrow && static_cast<unsigned char>(in_[k]) >= 0x80) {
                if (!ConvertRun(k, &k)) return false;
            } else {
                out_ += in_[k++];
            }
        }
        if (k < n && in_[k] == quote) out_ += in_[k++];
        next_ = k;
        return true;
    }

    // R"delim(...)delim" starting at the quote `i`. A narrow one holding
    // non-ASCII text becomes ordinary literals, one a source line so that
    // the lines keep their numbers.
    bool Raw(std::size_t i, bool narrow) {
        const std::size_t open = in_.find('(', i + 1);
        if (open == std::string::npos) {
            error_ = "unterminated raw string";
            return false;
        }
        const std::string delim = ")" + in_.substr(i + 1, open - i - 1) + "\"";
        const std::size_t close = in_.find(delim, open + 1);
        if (close == std::string::npos) {
            error_ = "unterminated raw string";
            return false;
        }
        next_ = close + delim.size();
        const std::string body = in_.substr(open + 1, close - open - 1);
        bool ascii = true;
        for (unsigned char b : body) ascii = ascii && b < 0x80;
        if (!narrow || ascii) {
            out_.append(in_, i, next_ - i);
            return true;
        }
        out_.pop_back();  // the R of the prefix
        out_ += '"';
        for (std::size_t k = 0; k < body.size();) {
            const unsigned char b = static_cast<unsigned char>(body[k]);
            if (b >= 0x80) {
                std::size_t j = k;
                while (j < body.size() && static_cast<unsigned char>(body[j]) >= 0x80) ++j;
                std::string sjis;
                if (!conv_.ToSjis(body.substr(k, j - k), &sjis)) {
                    error_ = "\"" + body.substr(k, j - k) + "\" has no Shift-JIS form";
                    return false;
                }
                AppendOctal(sjis);
                k = j;
            } else if (b == '\n') {
                out_ += "\\012\"\n\"";
                ++k;
            } else if (b < 0x20 || b == '"' || b == '\\' || b == '?' || b == 0x7F) {
                AppendOctal(std::string(1, static_cast<char>(b)));
                ++k;
            } else {
                out_ += static_cast<char>(b);
                ++k;
            }
        }
        out_ += '"';
        return true;
    }

    Converter& conv_;
    const std::string& in_;
    std::string out_;
    std::string error_;
    std::size_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <source root> <output root> <list file>\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    const std::string outRoot = argv[2];
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    Converter conv;
    if (!conv.Ok()) {
        std::fprintf(stderr, "iconv has no CP932\n");
        return 1;
    }
    std::ifstream list(argv[3]);
    std::string path;
    int failures = 0;
    while (std::getline(list, path)) {
        if (path.empty()) continue;
        if (path.compare(0, root.size() + 1, root + "/") != 0) {
            std::fprintf(stderr, "%s: not below %s\n", path.c_str(), root.c_str());
            ++failures;
            continue;
        }
        std::string text, converted, error;
        if (!ReadAll(path, &text)) {
            std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
            ++failures;
            continue;
        }
        if (!Rewriter(conv, text).Run(&converted, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            ++failures;
            continue;
        }
        // Diagnostics and __FILE__ name the file that was written.
        converted = "#line 1 \"" + path + "\"\n" + converted;
        const std::string out = outRoot + path.substr(root.size());
        std::string old;
        if (ReadAll(out, &old) && old == converted) continue;
        std::ofstream o;
        if (MakeFolders(out)) o.open(out, std::ios::binary | std::ios::trunc);
        if (!o || !(o << converted) || !(o.close(), o)) {
            std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
