/*
 * Turns a data file of the old layout into store records. ConvertVersion1 fills DataHeader, steps
 * over the settings block and hands each fixed-size record to ConvertRecord, which has Map recast
 * it in the store's layout and then makes the activity. A one-time activity is placed on its day;
 * a recurring one gets a weekly rule and goes through the task functions. Running out of memory
 * travels back as 0, while malformed input ends the program through FailConversion.
 */
#include "datafile/loadpak2.h"

#include <array>
#include <cstring>
#include <string>

#include "datafile/bytereader.h"
#include "datafile/pakload.h"
#include "engine/betasche.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "foundation/util.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"

namespace ov {
namespace {

constexpr std::size_t kOldSettingsSize = 86;
constexpr std::size_t kOldRecordSize = 86;
constexpr std::size_t kOldNameOffset = 20;
// Bits of a record's first word. With neither set, that word is itself the day; in a recurring
// record its low seven bits are the weekdays.
constexpr std::uint16_t kOldRecurring = 0x4000;
constexpr std::uint16_t kOldDayAtOffset16 = 0x8000;

[[noreturn]] void FailConversion() {
    ShowWarning("Error trying to convert datafile from old format.");
    EndProgram(0);
}

// An old time in minutes after midnight as a minute of day; 0 stays none.
MinuteOfDay MinuteOfDayFrom(std::uint16_t oldTime) {
    // The shift keeps 0 free to mean none: 540 becomes 541.
    return static_cast<MinuteOfDay>(oldTime == 0 ? 0 : oldTime + 1);
}

// An old record in the store's layout, still without handles. The arrays start zeroed, so what Map
// leaves unset is 0. The rule is filled for every record but used only for a recurring one.
struct OldActivity {
    std::array<std::uint8_t, kActivitySize> activity{};
    std::array<std::uint8_t, kRuleSize> rule{};
    std::string name;
    DayNumber day = 0;
    bool recurring = false;
};

OldActivity Map(const std::uint8_t* old) {
    OldActivity mapped;
    std::uint16_t kind = ReadWord(old, 0);
    std::uint16_t begin = ReadWord(old, 2);
    mapped.recurring = (kind & kOldRecurring) != 0;
    std::uint8_t* a = mapped.activity.data();
    SetPreferredBegin(a, MinuteOfDayFrom(begin));
    SetEarliest(a, MinuteOfDayFrom(ReadWord(old, 6)));
    SetLatestEnd(a, MinuteOfDayFrom(ReadWord(old, 8)));
    SetDuration(a, static_cast<std::int16_t>(ReadWord(old, 10)));
    SetFlags(
        a, static_cast<std::uint8_t>((begin != 0 ? FixedTime : 0) | (mapped.recurring ? Task : 0)));
    // A first word of 0x8000 takes the day from offset 16, while 0x1234 is day 4660 itself.
    // ConvertRecord ignores the result for a recurring record.
    mapped.day = (kind & kOldDayAtOffset16) != 0 ? ReadWord(old, 16) : kind;
    if (mapped.day == 0) mapped.day = Today;

    std::uint8_t* r = mapped.rule.data();
    SetRuleKind(r, Weekly);
    SetRuleInterval(r, 1);
    SetRuleWeekdays(r, static_cast<std::uint8_t>(kind & 0x7F));
    SetRuleFirstDay(r, ReadWord(old, 12));
    std::uint16_t last = ReadWord(old, 18);
    SetRuleLastDay(r, last == kLastDay ? 0 : last);

    // A name that fills all 66 bytes has no zero byte to end it, so the search stops at the
    // record's end.
    const char* name = reinterpret_cast<const char*>(old + kOldNameOffset);
    mapped.name.assign(name, strnlen(name, kOldRecordSize - kOldNameOffset));
    return mapped;
}

Handle NewActivity(const OldActivity& old, Status& status) {
    Handle activity = AllocGlobalOrReport(
        status, kActivitySize,
        old.recurring ? "Couldn't create new task" : "Couldn't create new activity");
    if (activity == 0) return 0;
    Handle title = AssignName(0, old.name, status);
    if (title == 0) {
        FreeGlobal(activity);
        return 0;
    }
    // The copy overwrites the whole record, so the title's handle must go in after it.
    std::uint8_t* bytes = LockRecord(activity);
    std::memcpy(bytes, old.activity.data(), kActivitySize);
    SetNameHandle(bytes, title);
    UnlockRecord(activity);
    return activity;
}

int PlaceOneTime(Handle activity, LocalRef entry, DayNumber day, Status& status) {
    if (AddToActivityList(activity, day, status) == 0) return 0;
    SetEntryActivity(entry, activity);
    if (PlaceEntry(entry, day, status) == 0 || status != 0) return 0;
    // The day is retimed only now, when the new entry is among its entries.
    LocalRef term = FindTerm(day);
    if (term != 0) RetimeDay(TermEntries(term));
    return 1;
}

// The rule is filled and attached before the activity is listed or given to the days. kTaskSlot
// stands where a one-time activity gives its day.
int AddRecurring(Handle activity, const OldActivity& old, Status& status) {
    Handle rule = AllocGlobalOrReport(status, kRuleSize, "Couldn't finish creating new activity");
    if (rule == 0) return 0;
    std::memcpy(LockRule(rule), old.rule.data(), kRuleSize);
    UnlockRule(rule);
    SetTaskRef(LockRecord(activity), rule);
    UnlockRecord(activity);
    if (AddToActivityList(activity, kTaskSlot, status) == 0) return 0;
    if (AddTask(activity, status) == 0) return 0;
    return AddTaskToDays(activity, status) != 0 && status == 0 ? 1 : 0;
}

int ConvertRecord(const std::uint8_t* bytes, Status& status) {
    OldActivity old = Map(bytes);
    // Both checks come before anything is allocated. A recurring record's day may be its flag
    // word, 0x4000 or more, so it is not tested.
    if (!old.recurring && old.day > kLastDay) FailConversion();
    if (!HasRepresentableTimes(old.activity.data())) FailConversion();
    LocalRef entry = AllocLocalOrReport(
        status, kLongLink,
        old.recurring ? "Couldn't create new task" : "Couldn't create new activity");
    if (entry == 0) return 0;
    Handle activity = NewActivity(old, status);
    if (activity == 0) {
        FreeLocal(entry);
        return 0;
    }
    if (!old.recurring) return PlaceOneTime(activity, entry, old.day, status);
    // Only a one-time activity uses this entry; AddRecurring is not given it, so it must be freed
    // here.
    FreeLocal(entry);
    return AddRecurring(activity, old, status);
}

void ShowConversionMessage() {
    MessageBoxRequest box;
    box.text =
        "Orvandel 2.0 has converted your version 1.x\n\ndata file to the new 2.0 format!\n\n\n\n"
        "However, you must adjust the occasions of\n\npre-existing RECURRING activities, using\n\n"
        "the REFINE command.";
    box.caption = "Orvandel";
    UI().ShowMessageBox(box);
}

}  // namespace

int ConvertVersion1(ByteReader& reader, Status& status) {
    DataHeader.fill(0);
    std::uint16_t version = 0;
    std::uint16_t unused = 0;
    std::uint16_t lastSave = 0;
    std::uint16_t count = 0;
    if (!reader.TakeWord(version) || !reader.TakeWord(unused) || !reader.TakeWord(lastSave) ||
        !reader.TakeWord(count))
        FailConversion();
    WriteWord(DataHeader.data(), kVersionOffset, version);
    WriteWord(DataHeader.data(), kLastSaveDayOffset, lastSave);
    if (version == 1)
        SetDefaultAssumptions();
    else if (version != 2)
        InternalError(modules::kLoadpak2, 211);
    WriteWord(DataHeader.data(), kConversionDayOffset, Today);
    WriteWord(DataHeader.data(), kCreatorRevisionOffset, version == 1 ? 100 : 120);
    // The old settings are not carried over. Taking them moves the reader to the first record, at
    // byte 94: four words, then 86 bytes.
    if (reader.Take(kOldSettingsSize) == nullptr) FailConversion();

    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t* record = reader.Take(kOldRecordSize);
        if (record == nullptr) FailConversion();
        // The first failure ends the conversion, leaving the records before it in the store.
        if (ConvertRecord(record, status) == 0 || status != 0) return 0;
    }
    ShowConversionMessage();
    return 1;
}

}  // namespace ov
