#pragma once

#include "wsys/dialog.h"

// The control numbers of the scheduler's dialogs, shared by their templates and their
// procedures.
namespace ov {

// Every dialog's OK and Cancel buttons.
inline constexpr int kOk = wsys::kIdOk;
inline constexpr int kCancel = wsys::kIdCancel;

// "AlarmSet"
namespace alarm_set {
inline constexpr int kMinutes = 55;
inline constexpr int kBefore = 56;
inline constexpr int kAfter = 57;
inline constexpr int kAtBegin = 58;
inline constexpr int kAtEnd = 59;
}  // namespace alarm_set

// "Snooze"
namespace snooze {
inline constexpr int kMinutes = 55;
}  // namespace snooze

// "ArchiveBox", the completed event
namespace archive_box {
inline constexpr int kName = 3;
inline constexpr int kDuration = 4;
inline constexpr int kBegan = 5;
inline constexpr int kEnded = 6;
inline constexpr int kDate = 9;
}  // namespace archive_box

// "DefaultsBox"
namespace defaults_box {
inline constexpr int kDuration = 4;
inline constexpr int kEarliest = 11;
inline constexpr int kLatest = 12;
}  // namespace defaults_box

// "GotoDate"
namespace goto_date {
inline constexpr int kDate = 9;
}  // namespace goto_date

// "WkGlance"
namespace wk_glance {
inline constexpr int kCountButton = 400;  // 402..407: radio button 400 + n for n windows
inline constexpr int kFirstCount = 402;
inline constexpr int kLastCount = 407;
inline constexpr int kWeekdayBox = 15;  // box 15 + w is weekday w, 0 Sunday
}  // namespace wk_glance

// "DefineBox"
namespace define_box {
inline constexpr int kTitle = 3;
inline constexpr int kDuration = 4;
inline constexpr int kBegin = 5;
inline constexpr int kFixed = 7;
inline constexpr int kFloating = 8;
inline constexpr int kEarliest = 11;
inline constexpr int kLatest = 12;
inline constexpr int kRecurring = 13;
inline constexpr int kDate = 14;
inline constexpr int kInstanceGroup = 48;
inline constexpr int kStandard = 49;
inline constexpr int kException = 50;
inline constexpr int kCancelled = 51;
inline constexpr int kPrior = 52;
inline constexpr int kNext = 53;
inline constexpr int kInstanceDay = 54;
inline constexpr int kAlarmOn = 63;
inline constexpr int kAlarm = 64;
inline constexpr int kTimeLabel = 83;
inline constexpr int kBoundsLabel = 84;
inline constexpr int kEarliestLabel = 85;
inline constexpr int kLatestLabel = 86;
inline constexpr int kDateLabel = 87;
}  // namespace define_box

// "BetaDefineBox"
namespace beta_box {
inline constexpr int kWeekdayBox = 15;  // box 15 + w is weekday w, 0 Sunday
inline constexpr int kStarting = 23;
inline constexpr int kEnding = 24;
inline constexpr int kDaily = 25;
inline constexpr int kEveryDays = 26;
inline constexpr int kDaysField = 27;
inline constexpr int kWeekly = 28;
inline constexpr int kEveryWeeks = 29;
inline constexpr int kWeeksField = 30;
inline constexpr int kMonthly = 31;
inline constexpr int kEveryMonths = 32;
inline constexpr int kMonthsField = 33;
inline constexpr int kAnnually = 34;
inline constexpr int kEveryYears = 35;
inline constexpr int kYearsField = 36;
inline constexpr int kRowLabel = 39;  // 39..43: "1st" .. "4th", "last"
inline constexpr int kByDate = 44;
inline constexpr int kByWeekday = 45;
inline constexpr int kSundayHeading = 76;  // 76 Su, then 77..82: M .. Sa
inline constexpr int kGridBox = 400;       // 401..435: the month grid, box 400 + v
inline constexpr int kGridBoxes = 35;
inline constexpr int kDayBoxes = 31;  // 401..431 are the days 1..31 by date
}  // namespace beta_box

}  // namespace ov
