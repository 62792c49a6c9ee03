// The registration of the programs' document types with the desktop: for
// every template with a file extension and a type id, a freedesktop MIME type
// (a package under $XDG_DATA_HOME/mime/packages) and a desktop entry that
// opens such files with the running program ($XDG_DATA_HOME/applications).
// Files are rewritten only when their contents change; the notifier a front
// end installs then tells the desktop.
#include <unistd.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <string>

#include "platform/afx/doc.h"
#include "platform/afx/winapp.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace {

ShellTypesNotifier& Notifier() {
    static ShellTypesNotifier notifier;
    return notifier;
}

std::string Utf8(const std::string& text) { return plat::Cp932ToUtf8(text).value_or(text); }

// "Tav.Document" gives "tav-document": a name the desktop's files take.
std::string DesktopName(const std::string& typeId) {
    std::string out;
    for (char c : typeId) {
        const auto u = static_cast<unsigned char>(c);
        out += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '-';
    }
    return out;
}

std::string XmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A desktop entry's string value: backslashes and line ends escaped.
std::string EntryValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The program as the first argument of an Exec line: quoted, with the
// characters the quoting reserves escaped, and "%" doubled.
std::string ExecProgram(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EntryValue(quoted);
}

std::string RunningProgram() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// Writes `path` when its contents differ; true when it was written.
bool WriteWhenChanged(const std::string& path, const std::string& contents) {
    if (auto old = plat::ReadFile(path); old && *old == contents) return false;
    const std::size_t slash = path.rfind('/');
    std::error_code ec;
    if (slash != std::string::npos) std::filesystem::create_directories(path.substr(0, slash), ec);
    if (ec) return false;
    return plat::ReplaceFileWith(path, contents);
}

}  // namespace

void SetShellTypesNotifier(ShellTypesNotifier notifier) { Notifier() = std::move(notifier); }

void CWinApp::RegisterShellFileTypes(BOOL) {
    const std::string program = RunningProgram();
    if (program.empty()) return;
    const std::string data = plat::DataFolder();
    bool typesChanged = false, entriesChanged = false;
    for (CDocTemplate* t : m_templates) {
        std::string ext, typeId, filterName, docName;
        if (!t->GetDocString(ext, CDocTemplate::filterExt) || ext.size() < 2 || ext[0] != '.')
            continue;
        if (!t->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.empty()) continue;
        t->GetDocString(filterName, CDocTemplate::filterName);
        t->GetDocString(docName, CDocTemplate::docName);
        // "点字文書 (*.kq)" describes the type as "点字文書".
        if (const std::size_t open = filterName.find(" ("); open != std::string::npos)
            filterName.resize(open);
        const std::string name = DesktopName(typeId);
        const std::string mimeType = "application/x-" + name;

        std::string package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        package += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
        package += "  <mime-type type=\"" + mimeType + "\">\n";
        package += "    <comment>" + XmlText(Utf8(filterName)) + "</comment>\n";
        package += "    <glob pattern=\"*" + XmlText(Utf8(ext)) + "\"/>\n";
        package += "  </mime-type>\n";
        package += "</mime-info>\n";
        typesChanged |=
            WriteWhenChanged(plat::JoinPath(data, "mime/packages/" + name + ".xml"), package);

        const std::string appName = m_pszAppName.empty() ? docName : m_pszAppName;
        std::string entry = "[Desktop Entry]\nType=Application\n";
        entry += "Name=" + EntryValue(Utf8(appName)) + "\n";
        entry += "Comment=" + EntryValue(Utf8(filterName)) + "\n";
        entry += "Exec=" + ExecProgram(program) + " %f\n";
        entry += "MimeType=" + mimeType + ";\n";
        entry += "NoDisplay=true\nTerminal=false\n";
        entriesChanged |=
            WriteWhenChanged(plat::JoinPath(data, "applications/" + name + ".desktop"), entry);
    }
    if ((typesChanged || entriesChanged) && Notifier())
        Notifier()(data, typesChanged, entriesChanged);
}
