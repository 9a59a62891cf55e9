/*
 * Brings archived lines into the month files in two steps. JournalArchiveLines gathers them in the
 * journal held by the DataFile and writes it to the disk; CompleteArchive, to be called once the
 * data file is saved, adds the lines to the month files and removes the journal.
 * SettleArchiveJournal parses a journal found on the disk and, by comparing the data file with the
 * fingerprint recorded there, drops the journal or finishes it through the same Complete.
 */
#include "datafile/archivejournal.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "datafile/datafile.h"
#include "datafile/filebuffer.h"
#include "foundation/atomicfile.h"
#include "foundation/filesearch.h"
#include "foundation/fnv.h"

namespace ov {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kJournalName = ".ov-archive.pending";
// Parsing compares the whole first line with this, so a changed layout needs a changed heading, or
// an older journal would be read by the new rules.
constexpr std::string_view kHeading = "orvandel archive journal 1";
// A month's file holds a line per archived event; no user comes near this.
constexpr std::size_t kMaxArchiveBytes = 64u << 20;

using Print = std::optional<Fingerprint>;

// The journal only needs to tell one file's contents from another's.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
    return Fnv1aOf({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// The size is kept beside the checksum because AlreadyHasLines needs it to find where the earlier
// contents end.
Fingerprint Of(std::span<const std::uint8_t> bytes) {
    return Fingerprint{bytes.size(), Checksum(bytes)};
}

// One fixed name per directory: each write replaces the journal before it. So JournalArchiveLines
// writes out everything that waits each time, and a journal left by an earlier run has to be
// settled before new lines are journaled.
std::string JournalPath(const DataFile& data) {
    return data.Beside(kJournalName);
}

std::string NamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file as it is: nothing in `present` when there is none; false when it cannot be read.
bool ReadContents(const std::string& path, std::size_t limit, Bytes& bytes, bool& present,
                  std::string& cause) {
    WholeFile file = ReadWholeFile(path, limit);
    present = file.problem != ReadProblem::Missing;
    // A missing file is a success with no bytes; only `present` tells it from an empty file.
    if (file.Read() || !present) {
        bytes = std::move(file.bytes);
        return true;
    }
    switch (file.problem) {
        case ReadProblem::NotAFile:
        case ReadProblem::Directory:
            cause = path + " is not a plain file.";
            break;
        case ReadProblem::TooLarge:
            cause = path + " is too large to be read.";
            break;
        default:
            cause = path + " cannot be read: " + std::strerror(file.error) + ".";
    }
    return false;
}

// Two levels of optional: the outer one is empty when the file cannot be read, and `cause` then
// says why; the inner one is empty when there is no file, which is a valid answer.
std::optional<Print> FingerprintOfFile(const std::string& path, std::size_t limit,
                                       std::string& cause) {
    Bytes bytes;
    bool present = false;
    if (!ReadContents(path, limit, bytes, present, cause)) return std::nullopt;
    return present ? Print(Of(bytes)) : Print();
}

std::string PrintText(const Print& print) {
    if (!print) return "none";
    // The longest text is 20 digits, a blank, 16 hex digits and the terminator: 38 bytes.
    char text[48];
    std::snprintf(text, sizeof text, "%llu %016llx", static_cast<unsigned long long>(print->size),
                  static_cast<unsigned long long>(print->checksum));
    return text;
}

// Each file's heading ends with the byte count of its lines, which follow raw. 30 bytes for a
// month without a file give "file ov-Mar89.arc none 30", a newline and those 30 bytes. The count
// lets the lines hold newlines, or text that looks like a heading, without confusing the parser.
Bytes JournalImage(const ArchiveJournal& journal) {
    std::string text = std::string(kHeading) + "\ndata " + PrintText(journal.dataFile) + "\n";
    for (const WaitingLines& file : journal.files) {
        text += "file " + file.name + " " + PrintText(file.before) + " " +
                std::to_string(file.lines.size()) + "\n" + file.lines;
    }
    return Bytes(text.begin(), text.end());
}

// Reads the journal's text word by word; every count it reads is checked against what is left.
class JournalReader {
  public:
    explicit JournalReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return text_.empty(); }
    std::optional<std::string_view> Line() {
        // A line counts only with its newline, so a heading cut off at the end of the text is
        // refused.
        const std::size_t end = text_.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view line = text_.substr(0, end);
        text_.remove_prefix(end + 1);
        return line;
    }
    std::optional<std::string_view> Bytes(std::uint64_t count) {
        // substr would quietly shorten a count that is too large, and a truncated journal would
        // then pass for a complete one.
        if (count > text_.size()) return std::nullopt;
        std::string_view bytes = text_.substr(0, count);
        text_.remove_prefix(count);
        return bytes;
    }

  private:
    std::string_view text_;
};

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        words.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos) break;
        line.remove_prefix(blank + 1);
    }
    return words;
}

// The whole word must be the number: "12x" stops before `end`, and a value beyond 64 bits comes
// back as an error.
bool ReadNumber(std::string_view word, std::uint64_t& value, int base = 10) {
    const char* end = word.data() + word.size();
    const auto [at, error] = std::from_chars(word.data(), end, value, base);
    return error == std::errc{} && at == end && !word.empty();
}

// "none", or a size and a checksum, starting at words[at].
bool ReadPrint(const std::vector<std::string_view>& words, std::size_t at, Print& print,
               std::size_t& next) {
    // A print takes one word or two, so `next` tells the caller where the following field is: 3 in
    // "file N none 30", 4 in "file N 12 ab 30".
    if (at < words.size() && words[at] == "none") {
        print.reset();
        next = at + 1;
        return true;
    }
    Fingerprint read;
    if (at + 1 >= words.size() || !ReadNumber(words[at], read.size) ||
        !ReadNumber(words[at + 1], read.checksum, 16))
        return false;
    print = read;
    next = at + 2;
    return true;
}

// Reads back what JournalImage writes. One entry out of place rejects the whole journal, so a
// caller never gets just some of its files.
std::optional<ArchiveJournal> ParseJournal(std::string_view text) {
    JournalReader reader(text);
    ArchiveJournal journal;
    std::optional<std::string_view> line = reader.Line();
    // An empty optional is unequal to the heading, so a text without a first line is refused here
    // too.
    if (line != kHeading) return std::nullopt;
    line = reader.Line();
    std::vector<std::string_view> words = line ? Words(*line) : std::vector<std::string_view>{};
    std::size_t next = 0;
    if (words.empty() || words[0] != "data" || !ReadPrint(words, 1, journal.dataFile, next) ||
        next != words.size())
        return std::nullopt;
    while (!reader.AtEnd()) {
        line = reader.Line();
        words = line ? Words(*line) : std::vector<std::string_view>{};
        WaitingLines file;
        std::uint64_t length = 0;
        // The order matters: the size test guards words[0] and words[1], ReadPrint sets `next`,
        // and requiring exactly one word after the print guards words[next].
        if (words.size() < 4 || words[0] != "file" || words[1].empty() ||
            !ReadPrint(words, 2, file.before, next) || next + 1 != words.size() ||
            !ReadNumber(words[next], length))
            return std::nullopt;
        std::optional<std::string_view> lines = reader.Bytes(length);
        if (!lines) return std::nullopt;
        file.name = words[1];
        file.lines = *lines;
        journal.files.push_back(std::move(file));
    }
    return journal;
}

// The result always holds a failure; it is an optional only to suit the callers' return type.
std::optional<ArchiveFailure> Failure(const std::string& name, const ReplaceFailure& failure) {
    bool diskFull = false;
    switch (failure.problem) {
        case ReplaceProblem::Write:
        case ReplaceProblem::ShortWrite:
        case ReplaceProblem::Flush:
        case ReplaceProblem::Close:
            diskFull = true;
            break;
        case ReplaceProblem::ReadOnly:
        case ReplaceProblem::NotAFile:
        case ReplaceProblem::Create:
        case ReplaceProblem::Rename:
            break;
    }
    return ArchiveFailure{name, diskFull, DescribeFailure(failure)};
}

// Whether the file already ends with the lines, added to it as it was before them: a journal
// completed before, whose removal did not happen.
bool AlreadyHasLines(const Bytes& contents, bool present, const WaitingLines& file) {
    // With 100 bytes before and 30 bytes of lines, the file must have 130 bytes, end with the
    // lines, and match the recorded checksum in its first 100. The size test comes first because
    // it keeps the comparison within the contents.
    const std::uint64_t before = file.before ? file.before->size : 0;
    if (!present || contents.size() != before + file.lines.size()) return false;
    if (std::memcmp(contents.data() + before, file.lines.data(), file.lines.size()) != 0)
        return false;
    const std::span<const std::uint8_t> earlier(contents.data(), before);
    return file.before ? Of(earlier) == *file.before : before == 0;
}

std::optional<ArchiveFailure> AddLines(const DataFile& data, const WaitingLines& file) {
    const std::string path = data.Beside(file.name);
    Bytes contents;
    bool present = false;
    std::string cause;
    if (!ReadContents(path, kMaxArchiveBytes, contents, present, cause))
        return ArchiveFailure{file.name, false, cause};
    // Needed when a completion is repeated: if the first file got its lines and the second failed,
    // the next attempt passes over the first instead of adding them twice.
    if (AlreadyHasLines(contents, present, file)) return std::nullopt;
    contents.insert(contents.end(), file.lines.begin(), file.lines.end());
    if (auto failure = ReplaceFile(FileReplacement{path, std::nullopt}, contents))
        return Failure(file.name, *failure);
    return std::nullopt;
}

// Every file gets its lines, then the journal goes; on a failure it stays, to be completed.
std::optional<ArchiveFailure> Complete(const DataFile& data, const ArchiveJournal& journal) {
    for (const WaitingLines& file : journal.files) {
        if (auto failure = AddLines(data, file)) return failure;
    }
    RemoveFile(JournalPath(data));
    return std::nullopt;
}

}  // namespace

std::optional<ArchiveFailure> JournalArchiveLines(DataFile& data, const std::string& name,
                                                  const std::string& lines) {
    // Names ignore case, as the files' first home did: OV-MAR89.ARC is this month's file too.
    const std::string path = FindInDirectory(data.Directory(), name).value_or(data.Beside(name));
    // Checked before anything is journaled, while the day can still stay in the store; after the
    // save it would be gone from the data file.
    if (IsReadOnlyFile(path)) return ArchiveFailure{name, false, path + " is read-only."};
    std::optional<ArchiveJournal>& waiting = data.WaitingArchive();
    // Work goes on in a copy, which becomes the waiting journal only once it is on the disk, so
    // each early return leaves the waiting lines as they were.
    ArchiveJournal journal = waiting.value_or(ArchiveJournal{});
    std::string cause;
    // Taken with the first lines only; later days join under the same print, so the data file must
    // not be saved between them without completing the archive.
    if (!waiting) {
        std::optional<Print> dataFile = FingerprintOfFile(data.Path(), kMaxDataFileBytes, cause);
        if (!dataFile) return ArchiveFailure{name, false, cause};
        journal.dataFile = *dataFile;
    }
    // The name as found on the disk, perhaps in another case than `name`, so that AddLines comes
    // back to the same file.
    const std::string fileName = NamePart(path);
    WaitingLines* file = nullptr;
    for (WaitingLines& each : journal.files) {
        if (each.name == fileName) file = &each;
    }
    // `before` is taken once per month file. Two March days of 30 and 45 bytes share one entry
    // with 75 bytes of lines.
    if (file == nullptr) {
        std::optional<Print> before = FingerprintOfFile(path, kMaxArchiveBytes, cause);
        if (!before) return ArchiveFailure{name, false, cause};
        file = &journal.files.emplace_back(WaitingLines{fileName, *before, {}});
    }
    file->lines += lines;
    if (auto failure =
            ReplaceFile(FileReplacement{JournalPath(data), std::nullopt}, JournalImage(journal)))
        return Failure(name, *failure);
    waiting = std::move(journal);
    return std::nullopt;
}

std::optional<ArchiveFailure> CompleteArchive(DataFile& data) {
    std::optional<ArchiveJournal>& waiting = data.WaitingArchive();
    if (!waiting) return std::nullopt;
    // Memory lets go of the lines before the files are touched. After a failure only the journal
    // on the disk holds them, and SettleArchiveJournal, which does nothing while lines wait in
    // memory, can take it up.
    const ArchiveJournal journal = std::move(*waiting);
    waiting.reset();
    return Complete(data, journal);
}

std::optional<ArchiveFailure> SettleArchiveJournal(const DataFile& data) {
    // The journal on the disk is then this run's own and the data file still matches it, so going
    // on would remove it and lose the lines.
    if (data.ArchiveWaiting()) return std::nullopt;
    Bytes text;
    bool present = false;
    std::string cause;
    if (!ReadContents(JournalPath(data), kMaxArchiveBytes, text, present, cause) || !present)
        return std::nullopt;
    const std::optional<ArchiveJournal> journal =
        ParseJournal(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    // What cannot be told apart is left alone: a journal not of our making, or a data file that
    // cannot be read now.
    if (!journal) return std::nullopt;
    const std::optional<Print> dataFile = FingerprintOfFile(data.Path(), kMaxDataFileBytes, cause);
    if (!dataFile) return std::nullopt;
    // Also equal when both are empty: no data file then and none now. A recorded size of 5120
    // against a file of 4990 goes on to Complete.
    if (*dataFile == journal->dataFile) {
        RemoveFile(JournalPath(data));  // no data file without the days was saved
        return std::nullopt;
    }
    return Complete(data, *journal);
}

}  // namespace ov
