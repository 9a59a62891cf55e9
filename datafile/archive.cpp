#include "datafile/archive.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/deletion.h"
#include "foundation/atomicfile.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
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
    if (term == 0 || !AllEntriesCompleted(term)) return true;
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

int ReportArchiveFailure(const ArchiveFailure& failure) {
    const std::string message = failure.diskFull
                                    ? "Error closing archive file. Disk may be FULL."
                                    : "Unable to open archive file \"" + failure.name + "\".";
    return ShowWarning(message + "\n" + Utf8ToWindows1252(failure.cause));
}

bool SettleEarlierArchive(const DataFile& data) {
    if (data.ArchiveWaiting()) return true;
    std::optional<ArchiveFailure> failure = SettleArchiveJournal(data);
    if (failure) ReportArchiveFailure(*failure);
    return !failure;
}

void ArchiveEntry(LocalRef entry) {
    if ((ActivityFlags(EntryActivity(entry)) & Exception) != 0) {
        DeleteException(entry);
    } else {
        DeleteActivityEntry(entry);
    }
}

int ArchiveDay(DataFile& data, LocalRef term) {
    const DayNumber day = TermDay(term);
    const LocalRef entries = TermEntries(term);
    std::string lines;
    for (LocalRef entry = LinkNext(entries); entry != 0; entry = LinkNext(entry))
        lines += ArchiveLine(entry, day);
    if (auto failure = JournalArchiveLines(data, ArchiveFileName(day), lines))
        return ReportArchiveFailure(*failure);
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
    // Days archived now would come back with the data file that cannot take their absence.
    if (IsReadOnlyFile(data.Path())) return 1;
    for (LocalRef link = LinkNext(TermChain); link != 0;) {
        const DayNumber day = TermDay(LinkItem(link));
        if (!AllEntriesCompleted(LinkItem(link)) || !data.MayOfferForArchive(day)) {
            link = LinkNext(link);
            continue;
        }
        if (AskToArchive(day) && !ArchiveAcceptedDay(data, day)) break;
        link = FirstLinkAfter(day);
    }
    return 1;
}

}  // namespace ov
