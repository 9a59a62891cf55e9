#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

class DataFile;

// A file's size and checksum.
struct Fingerprint {
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

// What waits for one month file: its lines, and the file as it was before them (nothing: there
// was none).
struct WaitingLines {
    std::string name;
    std::optional<Fingerprint> before;
    std::string lines;
};

// The journal: the data file that still holds the waiting days (nothing: there was none), and
// the lines.
struct ArchiveJournal {
    std::optional<Fingerprint> dataFile;
    std::vector<WaitingLines> files;
};

// A month file that could not be read or written, and why.
struct ArchiveFailure {
    std::string name;       // the month file's name ("ov-Jul26.arc")
    bool diskFull = false;  // false: it could not be opened or made
    std::string cause;      // a sentence naming the path and the cause
};

// Adds the lines to what waits for the month file `name` beside the data file (found whatever
// the case of its name) and writes the journal. On failure nothing is added and the day is to
// stay in the store.
std::optional<ArchiveFailure> JournalArchiveLines(DataFile& data, const std::string& name,
                                                  const std::string& lines);
// After a data file without the waiting days was saved: their lines go into the month files
// and the journal is removed. On failure the journal stays for the next save to complete.
std::optional<ArchiveFailure> CompleteArchive(DataFile& data);
// Before a save with no lines of this run waiting: settles a journal an earlier run left, as
// above. The failure when it could not be completed; it stays then.
std::optional<ArchiveFailure> SettleArchiveJournal(const DataFile& data);

}  // namespace ov
