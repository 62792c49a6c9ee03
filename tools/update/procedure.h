// The update procedure over the entries of an update: each file written
// beside its place and renamed over it, with a backup of the file it
// replaces; every entry undone when one fails; the backups removed when all
// succeeded.
#pragma once

#include <functional>
#include <string>

#include "tools/update/lookups.h"
#include "tools/update/package.h"
#include "tools/update/update_info.h"

namespace update {

// What the procedure shows while it runs (the progress window).
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void Show(const std::string& text, const std::string& caption, int percent) = 0;
    virtual void SetProgress(const std::string& caption, int percent) = 0;
    virtual void Hide() = 0;
    // Dispatches one waiting window message.
    virtual void Pump() = 0;
};

class Procedure {
public:
    Procedure(UpdateInfo& info, const Package& package, const Places& places, std::string sharedDic,
              bool dicAgreed, ProgressView& view, std::function<void(const std::string&)> trace = {});

    // Installs the entries in order: 0, or the first error code.
    int Run();
    // Takes back every entry processed (the display driver's excepted).
    void Undo();
    // Removes the backups of the processed entries.
    void RemoveBackups();

    // Where an entry goes (kinds other than the archive's); a member of an
    // archive entry goes to `InstalledPath(entry)` + "/" + member.
    std::string InstalledPath(const UpdateEntry& entry) const;
    std::string BackupPath(std::size_t index) const;
    std::string MemberBackupPath(std::size_t index, std::size_t member) const;

private:
    // Plain, document, manual-link and dictionary entries (only plain ones
    // compare their times).
    int Copy(std::size_t index);
    int Driver(std::size_t index);
    int Packed(std::size_t index);
    int Archive(std::size_t index);
    int Percent(std::size_t index) const;

    UpdateInfo& info_;
    const Package& package_;
    Places places_;
    std::string sharedDic_;
    bool dicAgreed_;
    ProgressView& view_;
    std::function<void(const std::string&)> trace_;
};

// The text of an error code as the failure message shows it.
std::string FailureText(int code);

}  // namespace update
