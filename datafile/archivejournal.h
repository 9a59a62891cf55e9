#pragma once

#include <optional>
#include <string>

// The archive's half of a save. The archive pass takes completed days out of the store, and
// their lines must reach the month files when, and only when, a data file without those days
// is saved: whatever fails or ends the run in between, every event is either in the data file
// or in an archive file, never in both and never in neither.
//
// So the lines wait in a journal beside the archive files, which names the data file as it
// was on the disk when they left the store (its size and a checksum). Once a data file without
// them is saved, they go into their month files and the journal goes. A journal that an
// earlier run left behind is settled by the next save: while the data file is still the one
// it names, the days are still in it and the journal is dropped; otherwise the lines go into
// their files, once (a file that already ends with them is left alone).
namespace ov {

// A month file that could not be read or written, and why.
struct ArchiveFailure {
    std::string name;       // the month file's name ("ov-Jul26.arc")
    bool diskFull = false;  // false: it could not be opened or made
    std::string cause;      // a sentence naming the path and the cause
};

// The month file of that name beside the data file, found whatever the case of its name.
std::string ArchiveFilePath(const std::string& name);

// Adds the lines to what waits for the month file `name` and writes the journal. On failure
// nothing is added and the day is to stay in the store.
std::optional<ArchiveFailure> JournalArchiveLines(const std::string& name,
                                                  const std::string& lines);
// Whether lines of this run wait for the data file to be saved.
bool ArchiveLinesWaiting();
// After a data file without the waiting days was saved: their lines go into the month files
// and the journal is removed. On failure the journal stays for the next save to complete.
std::optional<ArchiveFailure> CompleteArchive();
// Before a save with no lines of this run waiting: settles a journal an earlier run left, as
// above. The failure when it could not be completed; it stays then.
std::optional<ArchiveFailure> SettleArchiveJournal();
// Forgets the lines waiting in memory, as the end of the run does (tests).
void ForgetWaitingArchiveLines();

}  // namespace ov
