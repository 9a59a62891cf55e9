#include "exchange/objects.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/beta.h"
#include "store/identity.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/utilacts.h"

namespace ov {
namespace {

// Where an event stands in its retimed day.
struct Placement {
    DayNumber day = 0;
    MinuteOfDay begin = 0;
    bool tentative = false;  // it begins before the event before it ends
};

CalendarEvent EventOf(Handle activity, const Placement& placement) {
    const std::uint8_t* record = LockRecord(activity);
    ActivityValues values;
    values.begin = PreferredBegin(record);
    values.duration = Duration(record);
    values.earliest = Earliest(record);
    values.latestEnd = LatestEnd(record);
    values.flags = Flags(record);
    values.alarmLead = AlarmLead(record);
    const Handle title = NameHandle(record);
    UnlockRecord(activity);
    values.title = ReadName(title);
    CalendarEvent event = EventOfValues(placement.day, values);
    if (!event.allDay) event.begin = placement.begin;
    event.tentative = placement.tentative && !event.allDay;
    return event;
}

// The time of day a recurring activity's rule gives it: its fixed begin, else the begin it
// prefers, else the earliest it may begin, else the day's start.
MinuteOfDay RuleTime(Handle task) {
    const std::uint8_t* record = LockRecord(task);
    MinuteOfDay time = PreferredBegin(record);
    if (time == 0) time = Earliest(record);
    UnlockRecord(task);
    return time != 0 ? time : kDayStart;
}

struct Rule {
    RuleFields values;
    LocalRef exceptions = 0;
};

Rule RuleOfTask(Handle task) {
    const Handle handle = TaskRef(LockRecord(task));
    UnlockRecord(task);
    const std::uint8_t* bytes = LockRule(handle);
    Rule rule{ReadRuleFields(bytes), RuleExceptions(bytes)};
    UnlockRule(handle);
    return rule;
}

DayNumber FirstOccurrence(Handle task, DayNumber from, DayNumber to) {
    for (int day = from; day <= to; ++day) {
        if (OccursOn(task, static_cast<DayNumber>(day))) return static_cast<DayNumber>(day);
    }
    return 0;
}

bool SameApartFromDay(const CalendarEvent& a, const CalendarEvent& b) {
    return a.title == b.title && a.completed == b.completed && a.highlighted == b.highlighted &&
           a.alarms.size() == b.alarms.size() &&
           std::equal(a.alarms.begin(), a.alarms.end(), b.alarms.begin(), [](auto& x, auto& y) {
               return x.atEnd == y.atEnd && x.minutesBefore == y.minutesBefore;
           });
}

// Which days: those from `first` to `last`, made where the store has none yet, for an export;
// or every day the store holds, each recurring activity from its rule's first day, for a sync.
struct Scope {
    DayNumber first = 0;
    DayNumber last = 0;
    bool wholeStore = false;
};

class Collector {
  public:
    explicit Collector(const Scope& scope)
        : first_(scope.first), last_(scope.last), wholeStore_(scope.wholeStore) {}

    ExportedDays Collect();

  private:
    void WalkDay(DayNumber day, LocalRef chain);
    void AddTask(Handle task);
    void AddOneTimeEvents();
    CalendarObject ObjectOf(Handle activity, CalendarEvent event) const;

    DayNumber first_;
    DayNumber last_;
    bool wholeStore_;
    ExportedDays days_;
    std::map<Handle, std::vector<Placement>> occurrences_;  // of each task, in day order
    std::map<Handle, Placement> exceptions_;
    std::vector<std::pair<Handle, Placement>> oneTime_;  // in day and schedule order
};

void Collector::WalkDay(DayNumber day, LocalRef chain) {
    RetimeDay(chain);
    int cursor = kDayStart;  // where the events before end
    for (LocalRef entry = LinkNext(chain); entry != 0; entry = LinkNext(entry)) {
        const Handle activity = EntryActivity(entry);
        const auto begin = static_cast<MinuteOfDay>(std::abs(EntryBegin(entry)));
        const Placement placement{day, begin, begin < cursor};
        const std::uint8_t* record = LockRecord(activity);
        const std::uint8_t flags = Flags(record);
        const int duration = Duration(record);
        const bool allDay =
            IsAllDay(PreferredBegin(record), duration, Earliest(record), LatestEnd(record), flags);
        UnlockRecord(activity);
        cursor = std::max(cursor, begin + duration);
        if (placement.tentative && !allDay) ++days_.notFitting;
        if ((flags & Task) != 0) {
            occurrences_[activity].push_back(placement);
        } else if ((flags & Exception) != 0) {
            exceptions_[activity] = placement;
        } else {
            oneTime_.emplace_back(activity, placement);
        }
    }
}

CalendarObject Collector::ObjectOf(Handle activity, CalendarEvent event) const {
    const Identity identity = *IdentityOf(activity);
    CalendarObject object;
    object.uid = identity.uid;
    object.origin = identity.origin;
    object.piece = PieceDay(identity.uid, identity.origin);
    object.sequence = identity.sequence;
    object.modified = identity.modified;
    object.event = std::move(event);
    return object;
}

void Collector::AddTask(Handle task) {
    const Rule rule = RuleOfTask(task);
    const DayNumber lastDay = rule.values.lastDay != 0 ? rule.values.lastDay : kLastDay;
    // From the first day exported (for a sync, the rule's first day), or from an earlier
    // occurrence changed into one of them.
    DayNumber from = first_;
    if (wholeStore_) from = rule.values.firstDay != 0 ? rule.values.firstDay : Today;
    for (const auto& [exception, placement] : exceptions_) {
        const std::uint8_t* record = LockRecord(exception);
        if (TaskRef(record) == task) from = std::min(from, ExceptionDay(record));
        UnlockRecord(exception);
    }
    const DayNumber start =
        lastDay < from ? 0 : FirstOccurrence(task, std::max(rule.values.firstDay, from), lastDay);
    const MinuteOfDay time = RuleTime(task);
    CalendarObject object = ObjectOf(task, EventOf(task, {start, time, false}));
    object.rule = rule.values;
    if (rule.exceptions != 0) {
        for (LocalRef xentry = LinkNext(rule.exceptions); xentry != 0; xentry = LinkNext(xentry)) {
            const DayNumber day = LinkItem(xentry);
            const LocalRef entry = LinkExtra(xentry);
            const bool fromStart = start != 0 && day >= start;
            if (entry == 0) {
                if (fromStart) object.cancelled.push_back(day);
                continue;
            }
            const Handle exception = EntryActivity(entry);
            auto placed = exceptions_.find(exception);
            // A change of a day the rule no longer gives (it was changed after) is there too
            // while it stands among the exported days, however early that day: no occurrence
            // by the rule brings the event's start to it.
            const bool offRule = !OccursOn(task, day);
            if (!fromStart && !(offRule && placed != exceptions_.end())) continue;
            const Placement placement =
                placed != exceptions_.end()
                    ? placed->second
                    : Placement{DayOfEntry(entry),
                                static_cast<MinuteOfDay>(std::abs(EntryBegin(entry))), false};
            object.instances.push_back({day, EventOf(exception, placement), offRule});
        }
    }
    if (start == 0) {
        // The rule gives no occurrence any more: only such changes go out, on their days.
        if (object.instances.empty()) return;
        object.changesOnly = true;
        object.event.day = object.instances.front().occurrence;
        days_.objects.push_back(std::move(object));
        return;
    }
    for (int day = start; day <= std::min(last_, lastDay); ++day) {
        if (OccursOn(task, static_cast<DayNumber>(day)))
            object.occurrenceDays.push_back(static_cast<DayNumber>(day));
    }
    // A subscribed calendar shows each day as the scheduler does: an occurrence that floats
    // elsewhere than the rule's time, or does not fit, is said where it stands. A sync leaves
    // that out: where an occurrence floats to changes with the hour, and is no change of it.
    if (!object.event.allDay && !wholeStore_) {
        for (const Placement& placement : occurrences_[task]) {
            if (placement.begin != time || placement.tentative)
                object.instances.push_back({placement.day, EventOf(task, placement)});
        }
    }
    std::sort(object.instances.begin(), object.instances.end(),
              [](const auto& a, const auto& b) { return a.occurrence < b.occurrence; });
    days_.objects.push_back(std::move(object));
}

// Each one-time event; the days of a multi-day event that an import made one activity a day
// go out as that one event again while they are alike and follow each other.
void Collector::AddOneTimeEvents() {
    std::vector<CalendarEvent> events;
    std::map<std::string, std::vector<std::size_t>> pieces;  // all-day events by their origin
    for (const auto& [activity, placement] : oneTime_) {
        events.push_back(EventOf(activity, placement));
        const std::string origin = IdentityOf(activity)->origin;
        if (!origin.empty() && events.back().allDay) pieces[origin].push_back(events.size() - 1);
    }
    std::vector<bool> merged(events.size(), false);
    std::map<std::size_t, CalendarObject> mergedAt;  // by the first piece
    for (const auto& [origin, indices] : pieces) {
        if (indices.size() < 2) continue;
        std::vector<std::size_t> byDay = indices;
        std::sort(byDay.begin(), byDay.end(),
                  [&](std::size_t a, std::size_t b) { return events[a].day < events[b].day; });
        bool alike = true;
        for (std::size_t i = 1; i < byDay.size(); ++i) {
            alike = alike && events[byDay[i]].day == events[byDay[i - 1]].day + 1 &&
                    SameApartFromDay(events[byDay[i]], events[byDay[0]]);
        }
        if (!alike) continue;
        CalendarObject object = ObjectOf(oneTime_[byDay[0]].first, events[byDay[0]]);
        object.uid = origin;
        object.origin.clear();
        object.piece = 0;
        object.event.days = static_cast<int>(byDay.size());
        for (std::size_t index : byDay) {
            const Identity identity = *IdentityOf(oneTime_[index].first);
            object.sequence = std::max(object.sequence, identity.sequence);
            object.modified = std::max(object.modified, identity.modified);
            merged[index] = true;
        }
        mergedAt.emplace(*std::min_element(byDay.begin(), byDay.end()), std::move(object));
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (auto at = mergedAt.find(i); at != mergedAt.end()) {
            days_.objects.push_back(std::move(at->second));
        } else if (!merged[i]) {
            days_.objects.push_back(ObjectOf(oneTime_[i].first, std::move(events[i])));
        }
    }
}

ExportedDays Collector::Collect() {
    if (wholeStore_) {
        for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
            const LocalRef term = LinkItem(link);
            last_ = TermDay(term);
            WalkDay(last_, TermEntries(term));
        }
    }
    for (int day = first_; day <= last_ && !wholeStore_; ++day) {
        Status status = 0;
        if (LocalRef chain = DayEntryChain(static_cast<DayNumber>(day), status)) {
            WalkDay(static_cast<DayNumber>(day), chain);
        } else {
            days_.notBuilt.push_back(static_cast<DayNumber>(day));
        }
    }
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
        AddTask(LinkItem(link));
    AddOneTimeEvents();
    return std::move(days_);
}

}  // namespace

ExportedDays ObjectsOfDays(DayNumber first, DayNumber last, std::int64_t now) {
    UpdateIdentities(now);
    return Collector(Scope{first, last, false}).Collect();
}

std::vector<CalendarObject> ObjectsOfStore(std::int64_t now) {
    UpdateIdentities(now);
    return Collector(Scope{Today, Today, true}).Collect().objects;
}

}  // namespace ov
