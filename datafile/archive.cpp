#include "datafile/archive.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "datafile/filebuffer.h"
#include "engine/deletion.h"
#include "foundation/atomicfile.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/filesearch.h"
#include "foundation/format.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/ui.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov {
namespace {

// A month's file holds a line per archived event; no user comes near this.
constexpr std::size_t kMaxArchiveBytes = 64u << 20;

int OpenFailed(const std::string& name) {
    return ShowWarning("Unable to open archive file \"" + name + "\".");
}

// The month's file as it is, or empty when there is none yet; nothing when it is there but
// cannot be read.
std::optional<std::vector<std::uint8_t>> PreviousContents(const std::string& path) {
    WholeFile file = ReadWholeFile(path, kMaxArchiveBytes);
    if (file.problem == ReadProblem::Missing) return std::vector<std::uint8_t>{};
    if (!file.Read()) return std::nullopt;
    return std::move(file.bytes);
}

bool AskToArchive(DayNumber day) {
    MessageBoxRequest box;
    box.text = "Archiving " + FormatLongDate(day) + "...";
    box.caption = "Orvandel";
    box.buttons = BoxButtons::OkCancel;
    return UI().ShowMessageBox(box) == BoxAnswer::Ok;
}

// The first term link after `day`: the question's loop runs the minute ticks, which may drop
// days, so the walk goes on by day rather than by a link held across the question.
LocalRef FirstLinkAfter(DayNumber day) {
    LocalRef link = LinkNext(TermChain);
    while (link != 0 && TermDay(LinkItem(link)) <= day)
        link = LinkNext(link);
    return link;
}

// The day is archived: the past cancellations go, the windows that show it redraw, and the
// day itself is freed (a later visit makes a new one).
void FreeArchivedDay(LocalRef term) {
    const DayNumber day = TermDay(term);
    PurgeAllPastCancellations(TaskChain);
    Views().RepaintActivityRows(0, day);
    const LocalRef link = TermOwnLink(term);
    FreeTerm(term);
    UnlinkLink(link);
    FreeLocal(link);
}

// Archives the day the user accepted, when it is still there and still done after the
// question. False when its file could not be written.
bool ArchiveAcceptedDay(DataFile& data, DayNumber day) {
    const LocalRef term = FindTerm(day);
    if (term == 0 || AllEntriesCompleted(term) == 0) return true;
    if (ArchiveDay(data, term) == 0) return false;
    FreeArchivedDay(term);
    data.NoteChange();
    return true;
}

}  // namespace

std::string ArchiveFileName(DayNumber day) {
    const CalendarDate date = DayNumberToDate(day);
    char name[32];
    std::snprintf(name, sizeof name, "ov-%s%02d.arc", kMonthAbbreviations[date.month - 1],
                  date.year % 100);
    return name;
}

std::string ArchiveLine(LocalRef entry, DayNumber day) {
    const Handle activity = EntryActivity(entry);
    const std::uint8_t* record = LockRecord(activity);
    const std::uint8_t flags = Flags(record);
    const int duration = Duration(record);
    const Handle title = NameHandle(record);
    UnlockRecord(activity);
    // A completed occurrence is always made an exception first.
    if ((flags & Task) != 0) InternalError(modules::kArchive, 55);

    const MinuteOfDay begin = static_cast<MinuteOfDay>(std::abs(EntryBegin(entry)));
    char columns[64];
    std::snprintf(columns, sizeof columns, "%8s %6s %5s ", FormatDatePadded(day).c_str(),
                  FormatTime(begin).c_str(), FormatDuration(duration).c_str());
    return columns + PrintableUtf8(ReadName(title)) + "\n";
}

int WriteArchiveLines(const DataFile& data, DayNumber day, const std::string& lines) {
    const std::string name = ArchiveFileName(day);
    const std::string directory = data.Directory();
    // Names ignore case, as the files' first home did: OV-MAR89.ARC is this month's file too.
    const std::string path =
        FindInDirectory(directory, name).value_or(PathInDirectory(directory, name));
    std::optional<std::vector<std::uint8_t>> contents = PreviousContents(path);
    if (!contents) return OpenFailed(name);
    contents->insert(contents->end(), lines.begin(), lines.end());
    const std::optional<ReplaceFailure> failure =
        ReplaceFile(FileReplacement{path, std::nullopt}, *contents);
    if (!failure) return 1;
    switch (failure->problem) {
        case ReplaceProblem::ReadOnly:
        case ReplaceProblem::Create:
        case ReplaceProblem::Rename:
            return OpenFailed(name);
        case ReplaceProblem::Write:
        case ReplaceProblem::ShortWrite:
        case ReplaceProblem::Flush:
        case ReplaceProblem::Close:
            break;
    }
    return ShowWarning("Error closing archive file. Disk may be FULL.");
}

void ArchiveEntry(LocalRef entry) {
    if ((ActivityFlags(EntryActivity(entry)) & Exception) != 0) {
        DeleteException(entry);
    } else {
        DeleteActivityEntry(entry);
    }
}

int ArchiveDay(const DataFile& data, LocalRef term) {
    const DayNumber day = TermDay(term);
    const LocalRef entries = TermEntries(term);
    std::string lines;
    for (LocalRef entry = LinkNext(entries); entry != 0; entry = LinkNext(entry))
        lines += ArchiveLine(entry, day);
    if (WriteArchiveLines(data, day, lines) == 0) return 0;
    while (LocalRef entry = LinkNext(entries))
        ArchiveEntry(entry);
    return 1;
}

void RemoveArchivedDay(DayNumber day) {
    const LocalRef term = FindTerm(day);
    if (term == 0) return;
    while (LocalRef entry = LinkNext(TermEntries(term)))
        ArchiveEntry(entry);
    FreeArchivedDay(term);
}

int ArchivePass(DataFile& data) {
    if (TermChain == 0) return 0;
    for (LocalRef link = LinkNext(TermChain); link != 0;) {
        const DayNumber day = TermDay(LinkItem(link));
        if (AllEntriesCompleted(LinkItem(link)) == 0 || !data.MayOfferForArchive(day)) {
            link = LinkNext(link);
            continue;
        }
        if (AskToArchive(day) && !ArchiveAcceptedDay(data, day)) break;
        link = FirstLinkAfter(day);
    }
    return 1;
}

}  // namespace ov
