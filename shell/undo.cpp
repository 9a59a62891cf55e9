#include "shell/undo.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datafile/archive.h"
#include "datafile/storestate.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/util.h"
#include "shell/viewstate.h"
#include "shell/winds.h"
#include "store/actchain.h"
#include "store/identity.h"
#include "store/records.h"
#include "store/term.h"
#include "wsys/paint.h"
#include "wsys/window.h"

namespace ov {
namespace {

// As many states as undo reaches back, and the memory they may take together; the newest two
// are always kept.
constexpr std::size_t kMaxStates = 100;
constexpr std::size_t kMaxBytes = 64u << 20;

// What the view showed, in terms that outlive the store's references.
struct ViewMark {
    DayNumber displayedDay = 0;
    int selectedWindow = 0;
    std::array<DayNumber, 7> daySlots{};
    int selectedEntry = 0;  // position of the displayed day's selected entry, from 1; 0 none
    int listItem = 0;       // position of the list's selected item, from 1; 0 none
};

// The position of `link` in the chain after `head`, from 1; 0 when it is not there.
int PositionIn(LocalRef head, LocalRef link) {
    int position = 1;
    for (LocalRef at = LinkNext(head); at != 0; at = LinkNext(at), ++position) {
        if (at == link) return position;
    }
    return 0;
}

LocalRef AtPosition(LocalRef head, int position) {
    LocalRef at = head;
    for (int i = 0; i < position && at != 0; ++i)
        at = LinkNext(at);
    return position > 0 ? at : 0;
}

ViewMark MarkView() {
    const ViewState& view = CurrentView();
    ViewMark mark{view.DisplayedDay, view.SelectedScheduleIndex};
    for (std::size_t i = 0; i < mark.daySlots.size(); ++i)
        mark.daySlots[i] = view.DaySet.slots[i].day;
    const LocalRef term = view.DisplayedDay != 0 ? FindTerm(view.DisplayedDay) : 0;
    if (term != 0) mark.selectedEntry = PositionIn(TermEntries(term), TermSelectedEntry(term));
    mark.listItem = PositionIn(ActivityList(), view.ListCursor.selectedLink);
    return mark;
}

// The view shows the marked days and selections again; the main window lays its windows out
// anew, which repaints every row.
void ShowMark(wsys::WindowHandle mainWindow, const ViewMark& mark) {
    ViewState& view = CurrentView();
    view.DisplayedDay = mark.displayedDay;
    view.SelectedScheduleIndex = mark.selectedWindow;
    for (std::size_t i = 0; i < mark.daySlots.size(); ++i)
        view.DaySet.slots[i] = ScheduleSlot{mark.daySlots[i]};
    view.SelectedFreeTime = FreeTimeSelection{};
    Status status = 0;
    if (const LocalRef chain =
            mark.displayedDay != 0 ? DayEntryChain(mark.displayedDay, status) : 0;
        chain != 0 && mark.selectedEntry != 0)
        SetTermSelectedEntry(FindTerm(mark.displayedDay), AtPosition(chain, mark.selectedEntry));
    wsys::InvalidateWindow(mainWindow, true);
    // Laying the list view out forgets its selection: it is laid out now, then given its item.
    if (view.ViewMode == ViewKind::List && !wsys::IsIconic(mainWindow)) {
        BuildViews(mainWindow);
        view.ListCursor.selectedLink = AtPosition(ActivityList(), mark.listItem);
    }
}

// An alarm put off is the clock's doing, not a change of the user's: the snoozes the store
// holds now stay through undo and redo, on the activities (by UID) that the state put back has.
using Snoozes = std::vector<std::pair<std::string, std::int8_t>>;

Snoozes CurrentSnoozes() {
    Snoozes snoozes;
    for (const IdentifiedActivity& item : IdentifiedActivities()) {
        const std::optional<Identity> identity = IdentityOf(item.activity);
        const std::int8_t repeat = AlarmRepeat(LockRecord(item.activity));
        UnlockRecord(item.activity);
        if (identity && repeat != 0) snoozes.emplace_back(identity->uid, repeat);
    }
    return snoozes;
}

void KeepSnoozes(const Snoozes& snoozes) {
    for (const auto& [uid, repeat] : snoozes) {
        for (const Handle activity : ActivitiesOfUid(uid)) {
            if (IdentityOf(activity)->uid != uid) continue;
            SetAlarmRepeat(LockRecord(activity), repeat);
            UnlockRecord(activity);
        }
    }
}

struct State {
    StoreState store;
    ViewMark before;  // the view before the change that made this state
    ViewMark after;   // and after it
    // Days archived since this state was made: putting it back leaves them out again.
    std::set<DayNumber> archivedSince;
};

class History {
  public:
    void Start(DataFile& data) {
        *this = History{};
        data_ = &data;
        data.LimitArchiveOffers([this](DayNumber day) { return MayArchive(day); });
    }

    void Begin() {
        if (data_ == nullptr || depth_++ > 0) return;
        if (states_.empty()) {
            states_.push_back(State{CaptureStore(), {}, {}, {}});
            at_ = 0;
        } else if (data_->Revision() != revision_) {
            // A change outside a command is part of the state undo starts from.
            states_[at_].store = CaptureStore(&states_[at_].store);
        }
        revision_ = data_->Revision();
        before_ = MarkView();
    }

    void End(Command command) {
        if (data_ == nullptr || depth_ == 0 || --depth_ > 0) return;
        if (data_->Revision() == revision_) return;
        revision_ = data_->Revision();
        StoreState now = CaptureStore(&states_[at_].store);
        if (command == Command::Save) return TakeArchive(std::move(now));
        if (now.image == states_[at_].store.image) return;
        states_.resize(at_ + 1);
        states_.push_back(State{std::move(now), before_, MarkView(), {}});
        ++at_;
        Trim();
    }

    bool CanUndo() const { return data_ != nullptr && at_ > 0; }
    bool CanRedo() const { return data_ != nullptr && at_ + 1 < states_.size(); }

    bool Step(wsys::WindowHandle mainWindow, int direction) {
        if (direction < 0 ? !CanUndo() : !CanRedo()) return false;
        const ViewMark& shown = direction < 0 ? states_[at_].before : states_[at_ + 1].after;
        at_ = direction < 0 ? at_ - 1 : at_ + 1;
        const Snoozes snoozes = CurrentSnoozes();
        PutBack(states_[at_]);
        KeepSnoozes(snoozes);
        ShowMark(mainWindow, shown);
        data_->NoteChange();
        revision_ = data_->Revision();
        return true;
    }

    void End() {
        states_.clear();
        at_ = 0;
    }

  private:
    // The archive took the days that the state has and the new one lacks; no state may bring
    // them back.
    void TakeArchive(StoreState now) {
        for (const auto& [day, print] : states_[at_].store.days) {
            if (now.DayPrint(day) != 0) continue;
            for (std::size_t i = 0; i < states_.size(); ++i) {
                if (i != at_) states_[i].archivedSince.insert(day);
            }
        }
        states_[at_].store = std::move(now);
    }

    // A completed day is offered when every state holds it as the store does now, so that no
    // step can change it once it is in the archive.
    bool MayArchive(DayNumber day) const {
        if (states_.empty()) return true;
        const std::uint64_t print = PrintOf(states_[at_], day);
        for (const State& state : states_) {
            if (PrintOf(state, day) != print) return false;
        }
        return true;
    }

    // The day's events as putting the state back gives them.
    static std::uint64_t PrintOf(const State& state, DayNumber day) {
        return state.archivedSince.count(day) != 0 ? 0 : state.store.DayPrint(day);
    }

    static void PutBack(const State& state) {
        RestoreStore(state.store);
        for (DayNumber day : state.archivedSince)
            RemoveArchivedDay(day);
    }

    void Trim() {
        auto bytes = [this] {
            std::size_t total = 0;
            for (const State& state : states_)
                total += state.store.image.size();
            return total;
        };
        while (states_.size() > 2 && (states_.size() > kMaxStates + 1 || bytes() > kMaxBytes)) {
            states_.erase(states_.begin());
            --at_;
        }
    }

    DataFile* data_ = nullptr;
    std::vector<State> states_;
    std::size_t at_ = 0;  // the state the store is in
    int depth_ = 0;
    std::uint64_t revision_ = 0;
    ViewMark before_;
};

History& TheHistory() {
    static History history;
    return history;
}

}  // namespace

void StartUndoHistory(DataFile& data) {
    TheHistory().Start(data);
}

void BeginCommand() {
    TheHistory().Begin();
}

void EndCommand(Command command) {
    TheHistory().End(command);
}

bool CanUndo() {
    return TheHistory().CanUndo();
}

bool CanRedo() {
    return TheHistory().CanRedo();
}

bool Undo(wsys::WindowHandle mainWindow) {
    return TheHistory().Step(mainWindow, -1);
}

bool Redo(wsys::WindowHandle mainWindow) {
    return TheHistory().Step(mainWindow, 1);
}

void EndUndoHistory() {
    TheHistory().End();
}

}  // namespace ov
