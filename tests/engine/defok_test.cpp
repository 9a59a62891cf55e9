/*
 * Checks what committing an edited definition does to the store, for new, changed, moved,
 * recurring, exceptional and cancelled activities. A test begins a definition on an entry, a task
 * or a day, edits the definition's working copies of record and rule, and commits; the links of
 * the whole store are checked afterwards. The sweep at the end repeats a table of commits with the
 * first allocation failing, then the second, and so on until the commit succeeds. A failed commit
 * has to leave the store as it was and no block behind.
 */
#include "engine/defok.h"

#include <functional>
#include <set>

#include "engine/deletion.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "store/xlist.h"
#include "tests/datafile/store_snapshot.h"
#include "tests/engine/fixture.h"
#include "tests/support/row_name.h"
#include "tests/support/store_check.h"

namespace ov::test {
namespace {

constexpr DayNumber kTuesday = kMonday + 1;
constexpr DayNumber kWednesday = kMonday + 2;
constexpr DayNumber kThursday = kMonday + 3;

// Relies on the default rule being every day without a first or last day.
RuleFields Daily() {
    return RuleFields{};
}

class CommitTest : public EngineTest {
  protected:
    // The defaults are set anew for each test, because an inserted activity starts from them: 10
    // minutes, not before 7:00.
    void SetUp() override {
        EngineTest::SetUp();
        SetDefaultAssumptions();
    }

    // Takes the target as entry, task, insert flag and day. The definition works on copies, so the
    // store keeps its old state until the commit.
    Definition Begin(const DefinitionTarget& target) {
        Definition definition;
        Status status = 0;
        EXPECT_EQ(BeginDefinition(definition, target, status), 1);
        return definition;
    }
    Definition Refine(LocalRef entry) { return Begin({entry, 0, false, 0}); }
    // With a task but no entry, the definition picks the occurrence itself: the first one after
    // today, even if it is cancelled.
    Definition RefineTask(Handle task) { return Begin({0, task, false, 0}); }
    // `after` is the entry the new one should follow; 0 names none.
    Definition Insert(DayNumber day, const std::string& title, LocalRef after = 0) {
        Definition definition = Begin({after, 0, true, day});
        definition.Title = title;
        return definition;
    }

    // Commits and checks the whole store afterwards.
    void Commit(Definition& definition) {
        Status status = 0;
        EXPECT_EQ(CommitDefinition(definition, status), 1);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(CheckStore(), std::vector<std::string>{});
    }

    // Replaces the role in the working record: the Task and Exception bits are cleared before the
    // new one is set, so role 0 would mean a one-time activity. Other bits, Completed among them,
    // stay. The cancelled mark goes too, since a chosen role means that the occurrence takes
    // place.
    static void Choose(Definition& definition, std::uint8_t role) {
        std::uint8_t* record = definition.WorkingActivity.data();
        SetFlags(record, static_cast<std::uint8_t>((Flags(record) & ~(Task | Exception)) | role));
        definition.InstanceCancelled = false;
    }
    static void SetRule(Definition& definition, const RuleFields& rule) {
        WriteRuleFields(definition.WorkingRecurrence.data(), rule);
    }

    static std::vector<std::string> Titles(DayNumber day) {
        std::vector<std::string> titles;
        for (Handle activity : Activities(day))
            titles.push_back(ActivityName(activity));
        return titles;
    }
    // Walks the task's exception chain, where day 0 asks FindException for the first link. A
    // link's item is the day the rule gave, not the day the exception moved to; its extra is the
    // entry, or 0 when the occurrence is cancelled.
    static std::vector<DayNumber> ExceptionDays(Handle task) {
        std::vector<DayNumber> days;
        for (LocalRef x = FindException(task, 0); x != 0; x = LinkNext(x))
            days.push_back(LinkItem(x));
        return days;
    }
    static LocalRef EntryOf(Handle activity, DayNumber day) {
        return FindEntryOfActivity(activity, TermEntries(Term(day)));
    }
    // Monday to Thursday, shown, so that their schedules (and occurrences) stay.
    void MakeWeek() {
        // Replaces the shown days instead of adding to them, so a test that needs other days shown
        // has to set them itself.
        views.shown = {kMonday, kTuesday, kWednesday, kThursday};
        Status status = 0;
        for (DayNumber day = kMonday; day <= kThursday; ++day)
            FindOrCreateTerm(day, status);
    }
    // A daily task on the shown days from Monday to Thursday.
    Handle DailyWalk() {
        // The days come first, so making the task puts an occurrence on each of the four.
        MakeWeek();
        return MakeTask(ActivitySpec{"Walk"}, Daily());
    }
    // The task's occurrence on the day, made an exception.
    static LocalRef ExceptionOn(Handle task, DayNumber day) {
        const LocalRef entry = EntryOf(task, day);
        Status status = 0;
        ConvertToException(entry, status);
        return entry;
    }
};

TEST_F(CommitTest, InsertedFloatingEventFollowsTheSelectedEventWhereItFits) {
    // Early is fixed from 9:00 to 10:00 and Late from 14:00, so a 10-minute Call inserted after
    // Early begins at 10:00.
    const LocalRef first = Place(ActivitySpec{"Early", At(9, 0), 60, 0, 0, FixedTime}, kTuesday);
    Place(ActivitySpec{"Late", At(14, 0), 60, 0, 0, FixedTime}, kTuesday);
    Definition definition = Insert(kTuesday, "Call", first);
    EXPECT_EQ(Duration(definition.WorkingActivity.data()), 10) << "the defaults";
    EXPECT_EQ(Earliest(definition.WorkingActivity.data()), At(7, 0));
    Commit(definition);
    EXPECT_EQ(Titles(kTuesday), (std::vector<std::string>{"Early", "Call", "Late"}));
    EXPECT_EQ(Begins(kTuesday)[1], At(10, 0));
    EXPECT_EQ(ActivityCount, 3);
}

TEST_F(CommitTest, NewRecurringActivityHasOccurrencesFromTodayOnAndNoEntryOfItsOwn) {
    Status status = 0;
    // A day before today, made before the task, to show that the commit leaves it empty.
    FindOrCreateTerm(kMonday - 1, status);
    MakeWeek();
    const std::size_t blocks = LiveBlockCount(HeapKind::Local);
    Definition definition = Insert(kTuesday, "Walk");
    Choose(definition, Task);
    SetRule(definition, RuleFields{Weekly, 0x04 | 0x10, 1, 0, kMonday, 0});  // Tuesday, Thursday
    Commit(definition);
    const Handle task = LinkItem(LinkNext(TaskChain));
    EXPECT_EQ(TaskCount(), 1);
    EXPECT_TRUE(Entries(kMonday - 1).empty());
    EXPECT_TRUE(Entries(kMonday).empty());
    EXPECT_EQ(Activities(kTuesday), std::vector<Handle>{task});
    EXPECT_TRUE(Entries(kWednesday).empty());
    EXPECT_EQ(Activities(kThursday), std::vector<Handle>{task});
    // Two occurrences, the task chain's link and the activity list's: the carrier went.
    EXPECT_EQ(LiveBlockCount(HeapKind::Local), blocks + 4);
}

// Title and date change in one commit, so the record has to move in two places: from Tuesday's
// chain to Thursday's, and behind Beta in the activity list, which is kept in title order.
TEST_F(CommitTest, OneTimeActivityMovesToItsNewDateAndTitleOrder) {
    const LocalRef entry = Place(ActivitySpec{"Alpha", 0, 30, At(8, 0), At(20, 0)}, kTuesday);
    Place(ActivitySpec{"Beta"}, kWednesday);
    Definition definition = Refine(entry);
    EXPECT_EQ(definition.Title, "Alpha");
    EXPECT_EQ(definition.DefineDate, kTuesday);
    definition.Title = "Zulu";
    definition.DefineDate = kThursday;
    SetDuration(definition.WorkingActivity.data(), 45);
    Commit(definition);
    EXPECT_TRUE(Entries(kTuesday).empty());
    EXPECT_EQ(Titles(kThursday), std::vector<std::string>{"Zulu"});
    // The old entry link is still readable after the move, and the record keeps its handle.
    EXPECT_EQ(EntryActivity(Entries(kThursday)[0]), EntryActivity(entry)) << "the same record";
    EXPECT_EQ(ActivityName(LinkItem(LinkNext(ActivityList()))), "Beta");
    // The activity list notes the day of a one-time activity beside its handle, so a move has to
    // update it there as well.
    EXPECT_EQ(LinkExtra(FindInActivityList(EntryActivity(entry))), kThursday);
    EXPECT_EQ(DayShownAfterCommit(definition), kThursday);
}

TEST_F(CommitTest, OneTimeActivityMadeRecurringKeepsItsRecord) {
    MakeWeek();
    const LocalRef entry = Place(ActivitySpec{"Read", 0, 30}, kWednesday);
    const Handle record = EntryActivity(entry);
    Definition definition = Refine(entry);
    Choose(definition, Task);
    SetRule(definition, Daily());
    definition.Title = "Read the news";
    Commit(definition);
    EXPECT_EQ(LinkItem(LinkNext(TaskChain)), record);
    EXPECT_EQ(ActivityName(record), "Read the news");
    // A task belongs to no single day, so its place in the activity list holds kTaskSlot where a
    // one-time activity has its day.
    EXPECT_EQ(LinkExtra(FindInActivityList(record)), kTaskSlot);
    for (DayNumber day = kMonday; day <= kThursday; ++day)
        EXPECT_EQ(Activities(day), std::vector<Handle>{record}) << day;
}

TEST_F(CommitTest, ChangedTaskKeepsPastOccurrencesAndRegeneratesTheRest) {
    // Today is set two days back while the days are built, because a day already past would get no
    // occurrences. Setting it to Monday afterwards turns the first two into past days that hold
    // some.
    Today = kMonday - 2;
    views.shown = {kMonday - 2, kMonday - 1, kMonday, kTuesday, kWednesday, kThursday};
    const Handle walk = MakeTask(ActivitySpec{"Alpha walk"}, Daily());
    const Handle budget = MakeTask(ActivitySpec{"Budget"}, Daily());
    Status status = 0;
    for (DayNumber day = kMonday - 2; day <= kThursday; ++day)
        FindOrCreateTerm(day, status);
    Today = kMonday;
    const std::vector<Handle> past = Activities(kMonday - 1);
    ASSERT_EQ(past.size(), 2u);
    Definition definition = Refine(EntryOf(walk, kTuesday));
    EXPECT_EQ(definition.InstanceDay, kTuesday);
    // The new rule gives Monday and not Tuesday, so after the commit Monday still has both tasks
    // and Tuesday has just Budget. The Sunday before keeps both, although the rule no longer gives
    // it.
    SetRule(definition, RuleFields{Weekly, 0x02, 1, 0, 0, 0});  // Mondays
    definition.Title = "Walk";
    Commit(definition);
    EXPECT_EQ(Activities(kMonday - 1), past) << "past days keep theirs";
    EXPECT_EQ(Activities(kMonday).size(), 2u);
    EXPECT_EQ(Activities(kTuesday), std::vector<Handle>{budget});
    // Alpha walk stood before Budget; as Walk it comes after it.
    EXPECT_EQ(LinkItem(LinkNext(TaskChain)), budget) << "the task chain follows the new title";
    EXPECT_EQ(RuleKindOf(LockRule(RuleHandle(walk))), Weekly);
    UnlockRule(RuleHandle(walk));
}

// Reviving a cancelled occurrence as a standard one has to drop the exception from the task's list
// as well as put the entry back, or the day would remain closed to the task.
TEST_F(CommitTest, CancelledOccurrenceReturnsWithTheStandardChoice) {
    const Handle task = DailyWalk();
    Status status = 0;
    CancelOccurrence(EntryOf(task, kTuesday), status);
    Definition definition = RefineTask(task);
    ASSERT_EQ(definition.InstanceDay, kTuesday) << "the first occurrence after today";
    EXPECT_TRUE(definition.InstanceCancelled);
    Choose(definition, Task);
    Commit(definition);
    EXPECT_EQ(Activities(kTuesday), std::vector<Handle>{task});
    EXPECT_TRUE(ExceptionDays(task).empty());
}

// The exception's edited values become the task's own: the 50 minutes end up in the task's record.
// The exception's record is freed, which leaves one activity, and Tuesday gets a regular
// occurrence again.
TEST_F(CommitTest, ExceptionTurnedStandardRedefinesTheTask) {
    const Handle task = DailyWalk();
    const LocalRef entry = ExceptionOn(task, kTuesday);
    Definition definition = Refine(entry);
    ASSERT_NE(Flags(definition.WorkingActivity.data()) & Exception, 0);
    SetDuration(definition.WorkingActivity.data(), 50);
    Choose(definition, Task);
    Commit(definition);
    EXPECT_TRUE(ExceptionDays(task).empty());
    EXPECT_EQ(ActivityCount, 1);
    for (DayNumber day = kMonday; day <= kThursday; ++day)
        EXPECT_EQ(Activities(day), std::vector<Handle>{task}) << day;
    EXPECT_EQ(Duration(LockRecord(task)), 50);
    UnlockRecord(task);
}

// Choose leaves the Completed bit in the working record, so it is the commit that has to keep it
// from reaching the task, where it would apply to the whole series.
TEST_F(CommitTest, ACompletedExceptionTurnedStandardLeavesTheTaskOpen) {
    const Handle task = DailyWalk();
    const LocalRef entry = ExceptionOn(task, kTuesday);
    std::uint8_t* record = LockRecord(EntryActivity(entry));
    SetFlags(record, static_cast<std::uint8_t>(Flags(record) | Completed));
    UnlockRecord(EntryActivity(entry));
    Definition definition = Refine(entry);
    Choose(definition, Task);
    Commit(definition);
    EXPECT_EQ(ActivityFlags(task) & Completed, 0);
}

// The exception stays listed under Tuesday, the day the rule gave, while its entry stands on
// Thursday. Filed under Thursday instead, it would open Tuesday to the task again and suppress
// Thursday's own occurrence.
TEST_F(CommitTest, OccurrenceMadeAnExceptionOnAnotherDayLeavesItsOwnDayEmpty) {
    const Handle task = DailyWalk();
    Definition definition = Refine(EntryOf(task, kTuesday));
    Choose(definition, Exception);
    definition.DefineDate = kThursday;
    Commit(definition);
    EXPECT_TRUE(Entries(kTuesday).empty());
    ASSERT_EQ(Entries(kThursday).size(), 2u) << "beside that day's own occurrence";
    EXPECT_EQ(ExceptionDays(task), std::vector<DayNumber>{kTuesday});
    const LocalRef moved = LinkExtra(FindException(task, kTuesday));
    EXPECT_EQ(DayOfEntry(moved), kThursday);
    EXPECT_EQ(LinkExtra(FindInActivityList(EntryActivity(moved))), kThursday);
}

// The exception link for Tuesday exists already with entry 0; the commit has to fill in the new
// entry there.
TEST_F(CommitTest, CancelledOccurrenceRevivedAsAnException) {
    const Handle task = DailyWalk();
    Status status = 0;
    CancelOccurrence(EntryOf(task, kTuesday), status);
    Definition definition = RefineTask(task);
    Choose(definition, Exception);
    SetDuration(definition.WorkingActivity.data(), 20);
    Commit(definition);
    ASSERT_EQ(Entries(kTuesday).size(), 1u);
    const LocalRef entry = Entries(kTuesday)[0];
    EXPECT_EQ(LinkExtra(FindException(task, kTuesday)), entry);
    EXPECT_EQ(Duration(LockRecord(EntryActivity(entry))), 20);
    UnlockRecord(EntryActivity(entry));
}

// Two edits in one commit go to different places: the rule to the task, the begin of 15:00 to the
// exception. Every second day from Monday gives Monday and Wednesday, so Thursday empties, while
// Tuesday keeps its exception although the new rule skips it.
TEST_F(CommitTest, RuleEditedBesideAnExceptionAppliesToTheTask) {
    const Handle task = DailyWalk();
    const LocalRef entry = ExceptionOn(task, kTuesday);
    Definition definition = Refine(entry);
    SetRule(definition, RuleFields{EveryNDays, 0, 2, 0, kMonday, 0});
    SetPreferredBegin(definition.WorkingActivity.data(), At(15, 0));
    Commit(definition);
    EXPECT_EQ(Activities(kMonday), std::vector<Handle>{task});
    EXPECT_EQ(Entries(kTuesday), std::vector<LocalRef>{entry});
    EXPECT_EQ(Begins(kTuesday), std::vector<int>{At(15, 0)});
    EXPECT_EQ(Activities(kWednesday), std::vector<Handle>{task});
    EXPECT_TRUE(Entries(kThursday).empty());
    // Deleting the task everywhere meets every occurrence its rule gives.
    DeleteTaskEverywhere(EntryOf(task, kMonday));
}

// The second round begins on the same Tuesday, because a cancelled occurrence still counts as the
// first after today. Cancelling it again must not add a second link for the day.
TEST_F(CommitTest, CancellingTwiceKeepsOneCancellation) {
    const Handle task = DailyWalk();
    for (int time = 0; time < 2; ++time) {
        Definition definition = RefineTask(task);
        definition.InstanceCancelled = true;
        Commit(definition);
    }
    EXPECT_EQ(ExceptionDays(task), std::vector<DayNumber>{kTuesday});
    EXPECT_EQ(LinkExtra(FindException(task, kTuesday)), 0);
    EXPECT_TRUE(Entries(kTuesday).empty());
}

// The exception has a record besides the task's; cancelling frees it and leaves the link with
// entry 0 to keep the day closed.
TEST_F(CommitTest, CancellingAnExceptionFreesItsRecord) {
    const Handle task = DailyWalk();
    const LocalRef entry = ExceptionOn(task, kWednesday);
    Definition definition = Refine(entry);
    definition.InstanceCancelled = true;
    Commit(definition);
    EXPECT_EQ(ActivityCount, 1);
    EXPECT_TRUE(Entries(kWednesday).empty());
    EXPECT_EQ(LinkExtra(FindException(task, kWednesday)), 0);
}

// ---- Running out of memory at every allocation of every kind of commit ----

class CommitSweepTest;

// One row of the sweep. `prepare` runs anew for each failing allocation, so it has to build the
// same store each time.
struct SweepCase {
    const char* name;
    // Builds the store the commit meets (with the days the views show, which the purges that
    // compare the stores keep) and returns the definition to commit.
    std::function<Definition(CommitSweepTest&)> prepare;
    std::set<std::string> ownTexts;  // the commit's own messages, each shown at some point
};

// The helpers are made public because the `prepare` functions are lambdas outside the class and
// could not reach protected members.
class CommitSweepTest : public CommitTest, public testing::WithParamInterface<SweepCase> {
  public:
    using CommitTest::Begin;
    using CommitTest::Choose;
    using CommitTest::DailyWalk;
    using CommitTest::EntryOf;
    using CommitTest::ExceptionOn;
    using CommitTest::Insert;
    using CommitTest::MakeTask;
    using CommitTest::MakeWeek;
    using CommitTest::Place;
    using CommitTest::Refine;
    using CommitTest::RefineTask;
    using CommitTest::SetRule;
    using CommitTest::views;

  protected:
    // The store without what is derived: begins retimed, days of nothing but task
    // occurrences dropped unless shown.
    static std::string Settled() {
        // This changes the store as well as describing it. Purging first matters: a failed commit
        // may have built a day that holds nothing but occurrences, which is no loss and no change,
        // and the purge takes it away before the comparison.
        PurgeTerms();
        for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link))
            RetimeDay(TermEntries(LinkItem(link)));
        return DescribeStore();
    }
};

const std::string kNoMemory = "*** Insufficient Memory ***\n\n";

TEST_P(CommitSweepTest, FailedCommitLeavesTheStoreAsItWas) {
    std::set<std::string> shown;
    for (unsigned n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ASSERT_LT(n, 60u) << "never succeeded";
        // Each round starts from a fresh store, since a commit that failed must not shape the next
        // attempt.
        SetUp();
        Definition definition = GetParam().prepare(*this);
        const std::string before = Settled();
        // Counted after Settled has purged, as it is again after the failed commit; counting
        // before the purge would include days that are derived.
        const std::size_t blocks = LiveBlockCount(HeapKind::Either);
        ui.boxes.clear();
        Status status = 0;
        // Armed after the preparation and the description, so that n counts the commit's own
        // allocations, on either heap.
        FailNthAllocation(HeapKind::Either, n);
        CommitDefinition(definition, status);
        ClearAllocationFaults();
        EXPECT_EQ(CheckStore(), std::vector<std::string>{});
        if (status == 0) {
            // Reaching success at the third allocation or later shows that failures of the first
            // two were both reported.
            EXPECT_GT(n, 2u) << "the commit allocates";
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_NE(Settled(), before);
            for (const std::string& text : GetParam().ownTexts)
                EXPECT_EQ(shown.count(text), 1u) << "never shown: " << text;
            return;
        }
        ASSERT_FALSE(ui.boxes.empty());
        // A position of 0 from rfind means that the text starts with the prefix. The first box has
        // to name the lack of memory; later ones may come without the prefix and are then
        // collected whole.
        EXPECT_EQ(ui.boxes.front().text.rfind(kNoMemory, 0), 0u) << ui.boxes.front().text;
        for (const std::string& text : ui.Texts())
            shown.insert(text.rfind(kNoMemory, 0) == 0 ? text.substr(kNoMemory.size()) : text);
        EXPECT_EQ(Settled(), before);
        EXPECT_EQ(LiveBlockCount(HeapKind::Either), blocks) << "nothing half-made remains";
    }
}

const SweepCase kSweeps[] = {
    {"new one-time activity on a new day",
     [](CommitSweepTest& t) {
         // Thursday does not exist yet, so the commit has to build it, with an occurrence of Walk,
         // before Dentist can go in.
         t.MakeTask(ActivitySpec{"Walk"}, Daily());
         return t.Insert(kThursday, "Dentist");
     },
     {"Couldn't create new task", "Couldn't create new activity"}},
    {"new recurring activity",
     [](CommitSweepTest& t) {
         t.MakeWeek();
         Definition definition = t.Insert(kTuesday, "Walk");
         t.Choose(definition, Task);
         t.SetRule(definition, Daily());
         return definition;
     },
     {"Couldn't create new task", "Couldn't create new activity",
      "Couldn't finish creating new activity"}},
    {"occurrence cancelled",
     [](CommitSweepTest& t) {
         // The task has no exception yet, so the commit adds its first one.
         const Handle task = t.DailyWalk();
         Definition definition = t.Refine(t.EntryOf(task, kTuesday));
         definition.InstanceCancelled = true;
         return definition;
     },
     {"Couldn't add exceptions", "Couldn't add new exception"}},
    {"exception made standard",
     [](CommitSweepTest& t) {
         const Handle task = t.DailyWalk();
         const LocalRef entry = t.ExceptionOn(task, kTuesday);
         Definition definition = t.Refine(entry);
         t.Choose(definition, Task);
         // The new title makes the commit rename the task besides removing the exception.
         definition.Title = "Walk the dog";
         return definition;
     },
     {"Couldn't schedule as recurring activity. 01",
      "Couldn't schedule as recurring activity. 02"}},
    {"one-time activity made recurring",
     [](CommitSweepTest& t) {
         t.MakeWeek();
         Definition definition = t.Refine(t.Place(ActivitySpec{"Read"}, kWednesday));
         t.Choose(definition, Task);
         t.SetRule(definition, Daily());
         definition.Title = "Read the news";
         return definition;
     },
     {"Couldn't make activity recurring", "Couldn't schedule as recurring activity. 01",
      "Couldn't schedule as recurring activity. 02"}},
    {"task changed, a cancelled day revived",
     [](CommitSweepTest& t) {
         const Handle task = t.DailyWalk();
         Status status = 0;
         CancelOccurrence(t.EntryOf(task, kTuesday), status);
         Definition definition = t.RefineTask(task);
         t.Choose(definition, Task);
         // Every second day from Monday skips Tuesday, so the revived day does not get an
         // occurrence under the new rule.
         t.SetRule(definition, RuleFields{EveryNDays, 0, 2, 0, kMonday, 0});
         definition.Title = "Walk the dog";
         return definition;
     },
     {"Couldn't schedule as recurring activity. 01",
      "Couldn't schedule as recurring activity. 02"}},
    {"exception changed with its rule and moved",
     [](CommitSweepTest& t) {
         const Handle task = t.DailyWalk();
         const LocalRef entry = t.ExceptionOn(task, kTuesday);
         Definition definition = t.Refine(entry);
         t.SetRule(definition, RuleFields{EveryNDays, 0, 2, 0, kMonday, 0});
         // This is Monday + 6, a day not built yet. Six is a multiple of two, so the new rule
         // gives it, and building the day needs an occurrence besides the moved exception.
         definition.DefineDate = kThursday + 3;
         definition.Title = "Walk the dog";
         return definition;
     },
     {"Unable to change activity name", "Unable to create task occurrence"}},
    {"occurrence made an exception on a new day",
     [](CommitSweepTest& t) {
         const Handle task = t.DailyWalk();
         Definition definition = t.Refine(t.EntryOf(task, kTuesday));
         t.Choose(definition, Exception);
         // Again a day outside the prepared week, so the schedule itself has to be created, which
         // is where the message about the new schedule comes from.
         definition.DefineDate = kThursday + 3;
         return definition;
     },
     {"Couldn't create task. ", "Couldn't create exception activity", "Try a shorter activity name",
      "Couldn't add new schedule. (01)"}},
    {"cancelled occurrence made an exception",
     [](CommitSweepTest& t) {
         const Handle task = t.DailyWalk();
         Status status = 0;
         // The exception link is there already, so what remains to be made is the exception's
         // record with its name and its entry.
         CancelOccurrence(t.EntryOf(task, kTuesday), status);
         Definition definition = t.RefineTask(task);
         t.Choose(definition, Exception);
         return definition;
     },
     {"Couldn't create task. ", "Couldn't create exception activity",
      "Try a shorter activity name"}},
    {"one-time activity renamed and moved to a new day",
     [](CommitSweepTest& t) {
         // Just Tuesday is shown and built; the move to Thursday has to create that day while the
         // title changes too.
         t.views.shown = {kTuesday};
         Definition definition = t.Refine(t.Place(ActivitySpec{"Read"}, kTuesday));
         definition.DefineDate = kThursday;
         definition.Title = "Read the long report";
         return definition;
     },
     {"Try a shorter name"}},
};

INSTANTIATE_TEST_SUITE_P(EveryCase, CommitSweepTest, testing::ValuesIn(kSweeps), NamedRow{});

}  // namespace
}  // namespace ov::test
