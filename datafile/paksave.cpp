#include "datafile/paksave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "datafile/archive.h"
#include "datafile/datanames.h"
#include "datafile/identfile.h"
#include "foundation/atomicfile.h"
#include "foundation/charset.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/identity.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"

namespace ov {
namespace {

using Image = std::vector<std::uint8_t>;

void AppendBytes(Image& out, const std::uint8_t* bytes, std::size_t count) {
    out.insert(out.end(), bytes, bytes + count);
}

void AppendWord(Image& out, std::uint16_t word) {
    std::uint8_t bytes[2];
    WriteWord(bytes, 0, word);
    AppendBytes(out, bytes, 2);
}

// The record with its name length in word 0, then the name. Names are cut to what every
// reader accepts, so that no file the program writes is refused when it is read back.
void AppendActivity(Image& out, ActivityImage record) {
    std::string name = ReadName(NameHandle(record.data()));
    if (name.size() > kMaxStoredName) name.resize(kMaxStoredName);
    // The record came in by value, so the length replaces the name handle in this copy only and
    // the store keeps its handle.
    SetNameHandle(record.data(), static_cast<std::uint16_t>(name.size()));
    AppendBytes(out, record.data(), record.size());
    AppendBytes(out, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
}

ActivityImage CopyOfTask(Handle task) {
    ActivityImage copy;
    std::memcpy(copy.data(), LockRecord(task), copy.size());
    UnlockRecord(task);
    return copy;
}

// The head link is stepped over before the first write, so a count of 2 visits the two links after
// it and appends 4 bytes.
void AppendExceptionDays(Image& out, LocalRef head, std::uint16_t count) {
    LocalRef xentry = head;
    for (std::uint16_t i = 0; i < count; ++i) {
        xentry = LinkNext(xentry);
        if (xentry == 0) InternalError(modules::kPaksave, 108);
        AppendWord(out, LinkItem(xentry));
    }
    if (LinkNext(xentry) != 0) InternalError(modules::kPaksave, 121);
}

// A task is identified in the file by the handle of its activity record, the one record that
// its occurrences and exceptions refer to.
void AppendTask(Image& out, Handle task) {
    ActivityImage record = CopyOfTask(task);
    // The rule handle has to be taken before the next line clears it in the copy, as the rule is
    // found through it below.
    Handle rule = TaskRef(record.data());
    SetTaskRef(record.data(), 0);
    AppendActivity(out, record);

    std::uint8_t* bytes = LockRule(rule);
    // The id goes into the stored rule itself, not a copy, so the rule in memory carries it after
    // the save too.
    SetRuleTaskId(bytes, task);
    AppendBytes(out, bytes, kRuleSize);
    LocalRef exceptions = RuleExceptions(bytes);
    std::uint16_t count = RuleExceptionCount(bytes);
    UnlockRule(rule);
    if (exceptions != 0) AppendExceptionDays(out, exceptions, count);
}

void AppendTasks(Image& out) {
    LocalRef link = TaskChain;
    for (std::uint16_t i = 0; i < TaskCount(); ++i) {
        link = LinkNext(link);
        if (link == 0) InternalError(modules::kPaksave, 78);
        AppendTask(out, LinkItem(link));
    }
    if (LinkNext(link) != 0) InternalError(modules::kPaksave, 134);
}

// An entry opens with two words: the task's handle or 0, then the begin. An occurrence ends there,
// 4 bytes in all, since its activity is written with the tasks; any other entry is followed by its
// own record and name.
void AppendEntry(Image& out, LocalRef entry) {
    Handle activity = EntryActivity(entry);
    const std::uint8_t* bytes = GlobalLock(activity);
    if (bytes == nullptr) InternalError(modules::kPaksave, 163);
    ActivityImage record;
    std::memcpy(record.data(), bytes, record.size());
    if (GlobalUnlock(activity) != 0) InternalError(modules::kPaksave, 170);

    bool occurrence = (Flags(record.data()) & Task) != 0;
    AppendWord(out, occurrence ? activity : 0);
    // The cast keeps the bits of a negative begin: -540 is written as 64996.
    AppendWord(out, static_cast<std::uint16_t>(EntryBegin(entry)));
    if (!occurrence) AppendActivity(out, record);
}

void AppendTerm(Image& out, LocalRef term) {
    std::uint8_t record[kTermSize];
    std::memcpy(record, LocalBytes(term), kTermSize);
    // These words are cleared in the copy only; the loop below still walks the entries of the term
    // in memory.
    WriteWord(record, 2, 0);   // entries
    WriteWord(record, 4, 0);   // ownLink
    WriteWord(record, 14, 0);  // selectedEntry
    AppendBytes(out, record, kTermSize);

    LocalRef entry = TermEntries(term);
    for (std::uint16_t i = 0; i < TermEntryCount(term); ++i) {
        entry = LinkNext(entry);
        if (entry == 0) InternalError(modules::kPaksave, 157);
        AppendEntry(out, entry);
    }
    if (LinkNext(entry) != 0) InternalError(modules::kPaksave, 202);
}

void AppendTerms(Image& out) {
    // The count comes from the header, not from TermCount, so StampHeader has to run before the
    // image is built; a term added since the last stamp would fail the check after the loop.
    std::uint16_t count = ReadWord(DataHeader.data(), kTermCountOffset);
    LocalRef link = TermChain;
    for (std::uint16_t i = 0; i < count; ++i) {
        link = LinkNext(link);
        if (link == 0) InternalError(modules::kPaksave, 142);
        AppendTerm(out, LinkItem(link));
    }
    if (LinkNext(link) != 0) InternalError(modules::kPaksave, 212);
}

// At least the size of the image, so that it is made in one piece of memory rather than in
// ever larger ones: a name takes no more than its block (less the terminator). What the walk
// cannot read is left to the writing, which reports it.
std::size_t ImageBound() {
    auto recordWord = [](Handle record, std::size_t offset) -> std::uint16_t {
        const std::uint8_t* bytes = GlobalLock(record);
        const std::uint16_t word = bytes != nullptr ? ReadWord(bytes, offset) : 0;
        GlobalUnlock(record);
        return word;
    };
    auto name = [&](Handle activity) {
        return std::min<std::size_t>(GlobalSize(recordWord(activity, 0)), kMaxStoredName);
    };
    std::size_t bytes = kHeaderSize + kActivitySize;
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link)) {
        const Handle task = LinkItem(link);
        bytes += kActivitySize + name(task) + kRuleSize + 2u * recordWord(recordWord(task, 18), 14);
    }
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        const LocalRef term = LinkItem(link);
        bytes += kTermSize;
        for (LocalRef entry = LinkNext(TermEntries(term)); entry != 0; entry = LinkNext(entry)) {
            const Handle activity = EntryActivity(entry);
            const std::uint8_t* record = GlobalLock(activity);
            const bool own = record != nullptr && (Flags(record) & Task) == 0;
            GlobalUnlock(activity);
            bytes += 4 + (own ? kActivitySize + name(activity) : 0);
        }
    }
    return bytes;
}

std::string WriteErrorMessage(int error) {
    switch (error) {
        case EBADF:
            return "Invalid file handle";
        case ENOSPC:
            return "No space left on device. Disk is FULL";
        default:
            return "Unknown write error.  errno is invalid";
    }
}

std::string FailureMessage(const DataFile& data, const ReplaceFailure& failure) {
    switch (failure.problem) {
        case ReplaceProblem::ReadOnly:
            return "The data file " + Utf8ToWindows1252(data.Path()) +
                   " is read-only. Changes will not be saved.";
        case ReplaceProblem::Write:
        case ReplaceProblem::Flush:
            return WriteErrorMessage(failure.error);
        case ReplaceProblem::ShortWrite: {
            char text[80];
            std::snprintf(text, sizeof text, "Error Writing data. Disk maybe FULL. ret code = %d",
                          static_cast<int>(failure.written));
            return text;
        }
        case ReplaceProblem::Close:
            return "Error closing file. Disk could be FULL.";
        case ReplaceProblem::NotAFile:
        case ReplaceProblem::Create:
        case ReplaceProblem::Rename:
            break;
    }
    return "Unable to open file to save data.";
}

// A read-only data file is the user's choice: they are told once, and later saves leave it
// alone without a word. Every other message says below which file or folder failed, and why.
void ReportFailure(DataFile& data, const ReplaceFailure& failure) {
    if (failure.problem != ReplaceProblem::ReadOnly) {
        ShowWarning(FailureMessage(data, failure) + "\n" +
                    Utf8ToWindows1252(DescribeFailure(failure)));
        return;
    }
    if (!data.ReadOnlyReported()) ShowWarning(FailureMessage(data, failure));
    data.NoteReadOnlyReported();
}

// The write itself; the archive's waiting lines go into their files once it succeeded.
int WriteStore(DataFile& data) {
    StampHeader();
    FileReplacement target{data.Path(), std::nullopt};
    // After a failed save the previous backup is the one to keep; a run on the sample keeps
    // whatever backup there is, which may be the user's only copy of their data.
    if (data.Loaded() && !data.FromSample()) target.backupPath = data.BackupPath();
    // Failing, it leaves the UIDs to the write after the save: the data come first.
    if (IdentitiesKept()) WriteIdentityFileAhead(data);
    if (auto failure = ReplaceFile(target, DataFileImage())) {
        ReportFailure(data, *failure);
        data.NoteSaveFailed();
        return 0;
    }
    if (auto failure = CompleteArchive(data)) ReportArchiveFailure(*failure);
    if (IdentitiesKept()) WriteIdentityFile(data);
    return 1;
}

}  // namespace

// The creator revision and the first save day are filled only while they are 0, the rest on each
// save. A file first saved on day 100 and saved again on day 130 keeps 100 as its first day and
// gets 130 as its last.
void StampHeader() {
    std::uint8_t* header = DataHeader.data();
    WriteWord(header, kMagicOffset, kDataFileMagic);
    WriteWord(header, kVersionOffset, kDataFileVersion);
    WriteWord(header, kWriterRevisionOffset, kRevision);
    if (ReadWord(header, kCreatorRevisionOffset) == 0)
        WriteWord(header, kCreatorRevisionOffset, kRevision);
    if (ReadWord(header, kFirstSaveDayOffset) == 0) WriteWord(header, kFirstSaveDayOffset, Today);
    WriteWord(header, kLastSaveDayOffset, Today);
    WriteWord(header, kLastSaveMinuteOffset, static_cast<std::uint16_t>(CurrentMinute));
    WriteWord(header, kTermCountOffset, static_cast<std::uint16_t>(TermCount()));
}

std::vector<std::uint8_t> DataFileImage() {
    Image out;
    out.reserve(ImageBound());
    AppendBytes(out, DataHeader.data(), DataHeader.size());
    AppendBytes(out, LocalBytes(Assumptions), kActivitySize);
    AppendTasks(out);
    AppendTerms(out);
    return out;
}

int WriteDataFile(DataFile& data) {
    SettleEarlierArchive(data);
    return WriteStore(data);
}

int SaveSequence(DataFile& data, ArchiveStep archive) {
    if (!data.Changed()) return 1;
    const bool settled = SettleEarlierArchive(data);
    if (archive == ArchiveStep::Offer && settled) ArchivePass(data);
    int written = WriteStore(data);
    data.ClearChange();
    return written;
}

}  // namespace ov
