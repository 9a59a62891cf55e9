/*
 * Runs the refine and insert commands by packing the view's selection into a DefinitionTarget,
 * opening a dialog on it and handing the outcome to Apply, which marks the data changed and shows
 * the result. The schedule versions stop there. The list versions go on, when status is still 0,
 * to bring the selected item up to date and repaint the list.
 */
#include "shell/define.h"

#include "dialogs/archivebox.h"
#include "dialogs/definebox.h"
#include "foundation/link.h"
#include "shell/desktopfile.h"
#include "shell/paint.h"
#include "shell/viewstate.h"
#include "shell/winds.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/task.h"
#include "store/utilacts.h"
#include "wsys/paint.h"

namespace ov {
namespace {

// Entry 0 counts as not completed, so RefineEntry sends an empty selection to the define dialog as
// a new activity.
bool IsCompleted(LocalRef entry) {
    return entry != 0 && (ActivityFlags(EntryActivity(entry)) & Completed) != 0;
}

// A stored change sets the change flag, also when a later step of the dialog failed; the views
// then follow the day of the last commit.
void Apply(const DefineOutcome& outcome, const Status& status) {
    if (outcome.committed) NoteChange();
    if (status != 0) return;
    if (!outcome.committed) return;
    ViewState& view = CurrentView();
    // A shownDay of 0 keeps the day on display.
    if (outcome.shownDay != 0) view.DisplayedDay = outcome.shownDay;
    // Every shown day may have changed (a recurring activity's occurrences, an event moved).
    RepaintActivityRows(0, 0);
    if (SelectedScheduleWindow() != 0) ShowDay(SelectedScheduleWindow(), view.DisplayedDay);
}

void Define(wsys::WindowHandle mainWindow, const DefinitionTarget& target, Status& status) {
    Apply(OpenDefineDialog(mainWindow, target, status), status);
}

void RefineEntry(wsys::WindowHandle mainWindow, LocalRef entry, Status& status) {
    if (!IsCompleted(entry)) {
        return Define(mainWindow, {entry, 0, false, CurrentView().DisplayedDay}, status);
    }
    // Only result 1 counts as committed; any other makes Apply do nothing.
    const int result = OpenCompletedEventDialog(mainWindow, entry, status);
    Apply({.result = result, .committed = result == 1}, status);
}

// An exception refined in the list that no longer differs from its task is an occurrence again.
void RevertListedException() {
    const LocalRef link = CurrentView().ListCursor.selectedLink;
    if (link == 0 || (ActivityFlags(LinkItem(link)) & Exception) == 0) return;
    const LocalRef entry = FindEntryAnywhere(LinkItem(link));
    if (entry == 0 || !ExceptionMatchesTask(entry)) return;
    RevertException(entry);
    // Apply has already run for the dialog, so the revert has to note its own change.
    NoteChange();
}

void RepaintList() {
    if (const wsys::WindowHandle window = SelectedScheduleWindow(); window != 0)
        wsys::InvalidateWindow(window, true);
}

}  // namespace

void RefineScheduledActivity(wsys::WindowHandle mainWindow, LocalRef selected, Status& status) {
    RefineEntry(mainWindow, selected, status);
}

void InsertScheduledActivity(wsys::WindowHandle mainWindow, LocalRef selected, Status& status,
                             MinuteOfDay begin) {
    // The third member, true, asks for a new activity; the refine calls pass false.
    Define(mainWindow, {selected, 0, true, CurrentView().DisplayedDay, begin}, status);
}

void RefineListedActivity(wsys::WindowHandle mainWindow, Status& status) {
    const LocalRef link = CurrentView().ListCursor.selectedLink;
    if (link == 0) return;
    const Handle activity = LinkItem(link);
    // A task slot stands for the recurring activity as a whole, so the activity goes in with entry
    // 0. Any other item is refined through its entry; when none is found no dialog opens, yet the
    // list is still repainted.
    if (LinkExtra(link) == kTaskSlot) {
        Define(mainWindow, {0, activity, false, CurrentView().DisplayedDay}, status);
    } else if (const LocalRef entry = FindEntryAnywhere(activity); entry != 0) {
        RefineEntry(mainWindow, entry, status);
    }
    if (status != 0) return;
    RevertListedException();
    RepaintList();
}

void InsertListedActivity(wsys::WindowHandle mainWindow, Status& status) {
    Define(mainWindow, {0, 0, true, CurrentView().DisplayedDay}, status);
    if (status != 0) return;
    CurrentView().ListCursor.selectedLink = 0;
    RepaintList();
}

}  // namespace ov
