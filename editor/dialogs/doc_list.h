// The document types of the file dialog and what its document list shows of
// a file without opening it: the page count and remark from its header, its
// size and date, and the spoken details.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/core/types.h"

inline constexpr int kDocumentTypeCount = 13;   // format ids 0-12
inline constexpr int DOCUMENT_TYPE_ALL = 13;    // every format the editor reads
inline constexpr std::uint64_t kWordFileSize = 108416;

struct DocumentType {
    const char* entry;      // the type list's text
    const char* extension;  // appended to a name without one
    const char* spoken;
    const char* shown;
};
// Types 0-13 by index; any index outside 0-13 gives type 0, the native format.
const DocumentType& DocumentTypeOf(int index);

// One listed file.
struct DocListItem {
    int pages = 0;                 // 0 when not read
    std::uint64_t size = 0;
    std::time_t written = 0;       // last write, seconds since the epoch
    std::string name;
    std::string remark;            // empty when none
};

// The remark field of the native header: 28 bytes from offset 10.
inline constexpr std::size_t kRemarkField = 28;

// Reads pages and remark of `item` from the header of folder/name by the
// file's own extension; a file that cannot be read leaves both empty.
void ReadDocHeader(const std::string& folder, const std::string& name, DocListItem* item);

// The format whose extension the name carries (as the list compares them);
// -1 for none.
int FormatOfName(const std::string& name);

// Whether a file of the folder listing belongs in the list of `type` (mode 5:
// word files); `prefix` is a typed name's start.
bool IsTypeMatch(const std::string& name, std::uint64_t size, bool isFolder, int mode, int type,
                 const std::string& prefix);

// Order of two listed files by a column of the list (in mode 5 the columns
// are name, size and date): names and remarks without regard to case, later
// files first by date; descending reverses every order.
int CompareDocItems(const DocListItem& a, const DocListItem& b, int column, int mode, bool descending);

// The texts of the size and date columns, the details spoken by F5, and the
// list's display text.
std::string SizeColumnText(std::uint64_t size);
std::string DateColumnText(std::time_t written);
std::string FileDetailsText(const std::string& folder, const DocListItem& item, int mode);
std::string FileDisplayText(const std::string& label, const std::string& folder, const DocListItem* item, int mode);

// The text cut to at most `limit` bytes without splitting a double-byte
// character.
std::string CutText(const std::string& text, std::size_t limit);
