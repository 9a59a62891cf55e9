#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "datafile/archivejournal.h"
#include "datafile/filesearch.h"
#include "foundation/types.h"

// The scheduler's data file as one run of a program works on it: where the file really is,
// what the store was loaded from, whether the store changed since the last save, and whether
// the file was found read-only. Each program makes one and hands it to the lock, the load, the
// save sequence and the archive.
namespace ov {

class DataFile {
  public:
    DataFile() = default;
    // The data file named `path`. A symbolic link is followed to the file it names (which need
    // not exist yet): that file is what the saves replace, and its directory holds the backup,
    // the archive, the state files other programs keep beside it, and the lock.
    explicit DataFile(const std::string& path);

    // The data file itself, after links.
    const std::string& Path() const { return path_; }
    // The directory the data file is in, ending in a slash (empty when the path names none).
    std::string Directory() const;
    // The file of that name in the data file's directory.
    std::string Beside(std::string_view name) const;
    // TIMEDATA.BAK beside the data file.
    std::string BackupPath() const;

    // A load reached its end and no save failed since: the next save keeps the file it
    // replaces as the backup, unless the store came from the sample.
    bool Loaded() const { return loaded_; }
    bool FromSample() const { return sample_; }
    void NoteLoaded(bool sample) {
        loaded_ = true;
        sample_ = sample;
    }
    void NoteSaveFailed() { loaded_ = false; }

    // Whether the store changed since the last save sequence. Every change of stored data is
    // noted here; only the save sequence clears it.
    bool Changed() const { return changed_; }
    void NoteChange() {
        changed_ = true;
        ++revision_;
    }
    void ClearChange() { changed_ = false; }
    // Has the next save sequence write the file though nothing changed (the closing save).
    void RequestSave() { changed_ = true; }
    // Counts the changes noted: it moves with every change, and only with a change.
    std::uint64_t Revision() const { return revision_; }

    // Whether the archive may offer a completed day now; every day unless a program limits it
    // (the desktop program, while its undo can still bring the day back).
    bool MayOfferForArchive(DayNumber day) const { return !mayOffer_ || mayOffer_(day); }
    void LimitArchiveOffers(std::function<bool(DayNumber)> mayOffer) {
        mayOffer_ = std::move(mayOffer);
    }

    // A save found the file read-only and said so once; later saves skip it quietly.
    bool ReadOnlyReported() const { return readOnlyReported_; }
    void NoteReadOnlyReported() { readOnlyReported_ = true; }

    // The archived lines of this run that wait for the data file to be saved without their
    // days (archivejournal.h).
    bool ArchiveWaiting() const { return waitingArchive_.has_value(); }
    std::optional<ArchiveJournal>& WaitingArchive() { return waitingArchive_; }

  private:
    std::string path_;
    bool loaded_ = false;
    bool sample_ = false;
    bool changed_ = false;
    std::uint64_t revision_ = 0;
    bool readOnlyReported_ = false;
    std::function<bool(DayNumber)> mayOffer_;
    std::optional<ArchiveJournal> waitingArchive_;
};

// The data file where the search finds it, else where a new one is created: in the locator's
// home directory.
DataFile LocateDataFile(const FileLocator& locate);

}  // namespace ov
