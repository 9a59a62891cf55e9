/*
 * Moves the selection, the selected event and the top line of the shown schedules and of the
 * activities list. The selection steps store the new selection first, then use the line numbers
 * held in the view, which still describe the old one, to decide on scrolling, and end by sending
 * Paint to the window. Nothing here writes selectedLine, so it has to be current before the next
 * step.
 */
#include "shell/face.h"

#include "engine/sched.h"
#include "foundation/dates.h"
#include "foundation/link.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "shell/paint.h"
#include "shell/viewstate.h"
#include "store/records.h"
#include "store/term.h"
#include "wsys/msgbox.h"
#include "wsys/paint.h"
#include "wsys/queue.h"

namespace ov {
namespace {

bool CacheHoldsFreeRow(const ScheduleSlot& slot, int index) {
    return slot.lineCache.Holds(index, LineCache::kFreeTime);
}

// Does no range check of its own: the callers scroll by one or two lines, towards an entry that
// exists.
void ScrollBy(ScheduleSlot& slot, wsys::WindowHandle window, int lines) {
    slot.topLine = static_cast<std::int16_t>(slot.topLine + lines);
    wsys::InvalidateWindow(window, true);
}

// A free-time row between the two entries makes the step two lines.
void SelectNext(LocalRef term, LocalRef selected, ScheduleSlot& slot, wsys::WindowHandle window) {
    const LocalRef candidate = LinkNext(selected);
    if (candidate == 0) return;
    SetTermSelectedEntry(term, candidate);
    // Index +2 is the row after the selected one; SelectPrior asks about +0, the row before it.
    // With topLine 0, 10 rows and selectedLine 7, a step of 1 stays (9 < 9 is false), while a free
    // row makes the step 2 and scrolls by 2 (9 < 10).
    const int step = CacheHoldsFreeRow(slot, slot.selectedLine - slot.topLine + 2) ? 2 : 1;
    if (slot.topLine + slot.rows - 1 < slot.selectedLine + step + 1) ScrollBy(slot, window, step);
}

void SelectPrior(LocalRef term, LocalRef selected, ScheduleSlot& slot, wsys::WindowHandle window) {
    const LocalRef candidate = LinkPrevious(selected);
    // The chain's first link is not selected: a candidate without a predecessor ends the step.
    if (LinkPrevious(candidate) == 0) return;
    SetTermSelectedEntry(term, candidate);
    const int step = CacheHoldsFreeRow(slot, slot.selectedLine - slot.topLine) ? 2 : 1;
    // With topLine 5 and selectedLine 6, a step of 1 stays at 5; a step of 2 reaches 4 and scrolls
    // topLine to 3.
    if (slot.selectedLine - step < slot.topLine) ScrollBy(slot, window, -step);
}

int Beep() {
    wsys::MessageBeep();
    return 0;
}

}  // namespace

void SelectScheduleWindow(int index) {
    ViewState& view = CurrentView();
    if (index == view.SelectedScheduleIndex) return;
    // Taken before the index changes, as SelectedScheduleWindow() gives the new window afterwards.
    const wsys::WindowHandle old = SelectedScheduleWindow();
    view.SelectedScheduleIndex = index;
    view.DisplayedDay = view.CurrentSet().slots[static_cast<std::size_t>(index)].day;
    wsys::SendMessage(old, wsys::MessageKind::Paint);
    wsys::SendMessage(SelectedScheduleWindow(), wsys::MessageKind::Paint);
}

void MoveSelection(Command command) {
    if (command != Command::PriorEvent && command != Command::NextEvent)
        InternalError(modules::kFace, 120);
    const wsys::WindowHandle window = SelectedScheduleWindow();
    const LocalRef term = window != 0 ? FindTerm(CurrentView().DisplayedDay) : 0;
    if (term == 0 || TermSelectedEntry(term) == 0) return;
    ScheduleSlot& slot = SlotOfWindow(window);
    if (command == Command::NextEvent) {
        SelectNext(term, TermSelectedEntry(term), slot, window);
    } else {
        SelectPrior(term, TermSelectedEntry(term), slot, window);
    }
    wsys::SendMessage(window, wsys::MessageKind::Paint);
}

void MoveListSelection(Command command) {
    ListNumbers& numbers = CurrentView().ListState;
    ListSelection& cursor = CurrentView().ListCursor;
    const LocalRef selected = cursor.selectedLink;
    const wsys::WindowHandle window = SelectedScheduleWindow();
    if (selected == 0 || window == 0) return;
    const int line = numbers.selectedLine;
    if (command == Command::NextEvent) {
        if (LinkNext(selected) == 0) return;
        cursor.selectedLink = LinkNext(selected);
        if (line > numbers.top + numbers.rows - 1) {
            ++numbers.top;
            wsys::InvalidateWindow(window, true);
        }
    } else {
        const LocalRef candidate = LinkPrevious(selected);
        if (LinkPrevious(candidate) == 0) return;
        cursor.selectedLink = candidate;
        if (line - 2 < numbers.top) {
            --numbers.top;
            wsys::InvalidateWindow(window, true);
        }
    }
    wsys::SendMessage(window, wsys::MessageKind::Paint);
}

int MoveEntryInDay(Command command) {
    const DayNumber day = CurrentView().DisplayedDay;
    const LocalRef term = day != 0 ? FindTerm(day) : 0;
    const LocalRef selected = term != 0 ? TermSelectedEntry(term) : 0;
    if (selected == 0) return Beep();
    LocalRef other = 0;
    if (command == Command::MoveEventEarlier) {
        other = LinkPrevious(selected);
        if (other == 0 || LinkPrevious(other) == 0) return Beep();
        // Both branches pass the earlier entry first, and only a return of 0 has the whole day
        // retimed.
        if (SwapAdjacentEntries(other, selected) == 0) RetimeDay(TermEntries(term));
    } else {
        other = LinkNext(selected);
        if (other == 0) return Beep();
        if (SwapAdjacentEntries(selected, other) == 0) RetimeDay(TermEntries(term));
    }
    // Wraps from 65535 to 0.
    SetTermChangeCount(term, static_cast<std::uint16_t>(TermChangeCount(term) + 1));
    RepaintActivityRows(EntryActivity(other), TermDay(term));
    RepaintActivityRows(EntryActivity(selected), TermDay(term));
    return 1;
}

void ScrollSchedule(wsys::WindowHandle window, int code, int position) {
    if (!IsShownScheduleWindow(window)) return;
    ViewState& view = CurrentView();
    // Starts out with the list's numbers; in any other view mode the window's slot and term
    // replace them.
    std::int16_t* top = &view.ListState.top;
    int rows = view.ListState.rows;
    int lineCount = view.ListCursor.lineCount;
    if (view.ViewMode != ViewKind::List) {
        ScheduleSlot& slot = SlotOfWindow(window);
        const DayNumber day = DayOfWindow(window);
        const LocalRef term = day != 0 ? FindTerm(day) : 0;
        if (term == 0) return;
        top = &slot.topLine;
        rows = slot.rows;
        lineCount = TermLineCount(term);
    }
    // Worked out in int and clamped before it is narrowed again: with 20 lines and 10 rows, a page
    // down from 15 gives 24 and stops at 19.
    int line = *top;
    switch (code) {
        case kLineUp:
            line -= 1;
            break;
        case kLineDown:
            line += 1;
            break;
        case kPageUp:
            // A page is one line short of the window, so 10 rows move by 9 and one line stays in
            // sight.
            line -= rows - 1;
            break;
        case kPageDown:
            line += rows - 1;
            break;
        case kThumbPosition:
            line = position;
            break;
        case kToTop:
            line = 1;
            break;
        case kToBottom:
            line = lineCount - 1;
            break;
        // kThumbTrack ends up here: dragging moves nothing until kThumbPosition comes.
        default:
            return;
    }
    *top = static_cast<std::int16_t>(Clamp(line, 0, lineCount - 1));
    wsys::InvalidateWindow(window, true);
}

}  // namespace ov
