// The document types of the file dialog and what its document list shows of
// a file without opening it: the page count and remark from its header, its
// size and date, and the spoken details.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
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
    std::string name;              // as shown and spoken (Shift-JIS)
    std::string realName;          // as the file system holds it: what is acted on
    std::string remark;            // empty when none
};

// A name from the file system (UTF-8 bytes, as the folder listing gives it)
// as Shift-JIS to show and speak: each character that Shift-JIS cannot hold,
// or that would come back from it as another character (U+301C reads back as
// U+FF5E), and each byte that is not UTF-8, becomes "〓", so that two names
// never look alike when they are not.
std::string ShownName(const std::string& fsName);

// The remark field of the native header: 28 bytes from offset 10.
inline constexpr std::size_t kRemarkField = 28;

// Reads pages and remark of `item` from the header of folder/name by the
// file's own extension; a file that cannot be read leaves both empty. The
// first form takes Shift-JIS texts, the second the file's real path.
void ReadDocHeader(const std::string& folder, const std::string& name, DocListItem* item);
void ReadDocHeaderAt(const std::string& fsPath, const std::string& name, DocListItem* item);

// The format whose extension the name carries (as the list compares them);
// -1 for none.
int FormatOfName(const std::string& name);

// Whether a file of the folder listing belongs in the list of `type` (mode 5:
// word files); `prefix` is a typed name's start.
bool IsTypeMatch(const std::string& name, std::uint64_t size, bool isFolder, int mode, int type,
                 const std::string& prefix);

// Whether a name (Shift-JIS) matches a typed filter: "*" stands for any
// characters, "?" for one, letters match without regard to case, a pattern
// ending in ".*" also takes names without an extension, and a list of
// patterns separated by ";" takes a name any of them matches.
bool MatchesFilter(const std::string& name, const std::string& filter);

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

// The warning a folder that cannot be listed gives, by the error number
// (errno) of the listing: a missing folder, a medium that cannot be read, a
// drive that is not there, or the system's own text; none for a drive
// without a medium. `shownFolder` as shown, `drive` its drive's letter.
struct ListingWarning {
    std::string box;      // the box's text
    std::string braille;  // its braille text (also spoken)
};
std::optional<ListingWarning> ListingWarningOf(int error, const std::string& shownFolder, char drive);

// Whether `folder` (a real path) lies on a CD or DVD by the mount table
// `mounts` (the lines of /proc/self/mounts): the mount point that holds it,
// the longest one, carries an iso9660 or udf file system.
bool OnOpticalMedium(const std::string& mounts, const std::string& folder);

// The text cut to at most `limit` bytes without splitting a double-byte
// character.
std::string CutText(const std::string& text, std::size_t limit);
