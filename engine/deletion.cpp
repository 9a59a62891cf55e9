#include "engine/deletion.h"

#include <cstdint>

#include "engine/betasche.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"

namespace ov {
namespace {

constexpr std::string_view kModule = modules::kTask;

// The day whose occurrence an exception replaces; 0 when the record gives no address, which
// FreeActivity then reports.
DayNumber ReplacedDay(Handle exception) {
    const std::uint8_t* bytes = LockRecord(exception);
    if (bytes == nullptr) return 0;
    DayNumber day = ExceptionDay(bytes);
    UnlockRecord(exception);
    return day;
}

}  // namespace

void DeleteEntry(LocalRef entry) {
    LocalRef chain = FindChainHead(entry);
    RemoveEntry(entry);
    RetimeDay(chain);
    FreeLocal(entry);
}

void DeleteActivityEntry(LocalRef entry) {
    FreeActivity(EntryActivity(entry));
    DeleteEntry(entry);
}

void DeleteException(LocalRef entry) {
    Handle exception = EntryActivity(entry);
    Handle task = TaskOfEntry(entry);
    DayNumber day = ReplacedDay(exception);
    if (day != 0 && FindException(task, day) != 0) SetExceptionEntry(task, day, 0);
    FreeActivity(exception);
    DeleteEntry(entry);
}

int CancelOccurrence(LocalRef entry, Status& status) {
    Handle task = EntryActivity(entry);
    DayNumber day = DayOfEntry(entry);
    // The occurrence must be one its rule gives and that no exception speaks for, as
    // RemoveOccurrence requires.
    if (FindException(task, day) != 0 || (day >= Today && !OccursOn(task, day)))
        InternalError(kModule, 137);
    // The cancellation is recorded before the occurrence goes, so that running out of memory
    // leaves the day as it was.
    if (AddException(task, day, 0, status) == 0) return 0;
    RemoveEntry(entry);
    FreeLocal(entry);
    AdjustOccurrenceCount(day, -1);
    return 1;
}

void DeleteTaskEverywhere(LocalRef entry) {
    DeleteTask(TaskOfEntry(entry));
}

void DeleteTask(Handle task) {
    RemoveTaskFromDays(task);
    RemoveTaskFromPastDays(task);
    DeleteExceptions(task);
    RemoveTask(task);
    FreeActivity(task);
}

}  // namespace ov
