/*
 * Prints the schedule of a day and the day after it, then, if the user agrees, a second page with
 * a calendar and the highlighted events to come. PrintDay opens the printer, starts the document,
 * has PrintPages draw and ends the document. The drawing functions share no state but the printer:
 * they take the line height h and the average character width c, and the schedule and calendar
 * return the y where the next part goes on. Functions that can fail return 0, which PrintPages
 * passes up for the two schedules but not for the list of future events.
 */
#include "printing/print.h"

#include <cstdlib>

#include "engine/rowtext.h"
#include "engine/sched.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/link.h"
#include "foundation/report.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/term.h"
#include "store/utilacts.h"
#include "wsys/msgbox.h"
#include "wsys/profile.h"

namespace ov {
namespace {

constexpr const char* kModule = "print";
constexpr const char* kDefaultPdfName = "schedule.pdf";
// In the printer's own units, unlike the other offsets, which are multiples of the character
// width.
constexpr int kRowLeft = 5;
constexpr std::size_t kHeaderTextLimit = 70;
// Counted in text lines from the top of the sheet, whatever the paper's height: with h = 20 the
// list stops at y = 1200.
constexpr int kFutureRowLimit = 60;
// The rest of the current month counts as one: printed on 20 January, the list covers January from
// the 21st, February and March.
constexpr int kFutureMonths = 3;

// Monday first, as the calendar's columns run.
constexpr const char* kCalendarHeadings[7] = {"M", "T", "W", "H", "F", "Sa", "Su"};
// Sunday first, by weekday index.
constexpr const char* kWeekdayLetters[7] = {"Su", "M", "T", "W", "H", "F", "Sa"};

// The job runs under the hourglass (wsys::WaitCursor); every message is shown with the arrow.
int Warn(std::string_view text) {
    wsys::SetCursor(wsys::Cursor::Arrow);
    return ShowWarning(text);
}

// The message with the printer's cause, when it names one, on the line below.
std::string WithCause(std::string message, const wsys::PrinterSurface& printer) {
    const std::string cause = printer.FailureCause();
    // The cause comes as UTF-8 and is converted before it joins the message. Without a cause the
    // message stays as it is.
    if (!cause.empty()) message += "\n" + Utf8ToWindows1252(cause);
    return message;
}

// Puts the previous font back after the run, so that rows written with a plain TextOut don't
// inherit the strike-out or underline.
void PrintRun(wsys::PrinterSurface& printer, int x, int y, const std::string& text, RowFont style) {
    wsys::Font font = printer.PrinterFont();
    font.strikeOut = style == RowFont::StruckOut;
    font.underline = style == RowFont::Underlined;
    const wsys::Font previous = printer.SelectFont(font);
    printer.TextOut(x, y, text);
    printer.SelectFont(previous);
}

// A row that would pass the page's bottom starts a new sheet; false when the sheet could not
// be ended.
bool KeepOnSheet(wsys::PrinterSurface& printer, int& y, int h) {
    // A row may end exactly at the bottom: with a height of 1000 and h = 20, y = 980 still fits
    // and 981 starts a new sheet.
    if (y + h <= printer.Page().height) return true;
    if (printer.EndPage() != wsys::SheetEnd::Printed) {
        Warn("Printing Error. Check your printer and printer setup");
        return false;
    }
    y = 0;
    return true;
}

// Leaves the arrow cursor on, so the caller has to bring the hourglass back if it goes on
// printing. An answer other than Yes counts as no.
bool AskForPageTwo(wsys::WindowHandle owner) {
    wsys::SetCursor(wsys::Cursor::Arrow);
    MessageBoxRequest question;
    question.text = "Print page 2 ?";
    question.caption = "Orvandel";
    question.buttons = BoxButtons::YesNo;
    question.icon = BoxIcon::Question;
    return wsys::MessageBox(owner, question) == BoxAnswer::Yes;
}

void TellWhereTheFileWent(const std::string& path) {
    wsys::SetCursor(wsys::Cursor::Arrow);
    ShowInformation("The schedule was printed to the file\n" + Utf8ToWindows1252(path) +
                    "\n\nTo print on a printer instead, choose it in File, Printer Setup...");
}

// Left edge of weekday column k, Monday being 0. Columns are 3c apart, with one more c before the
// weekend: for x0 = 0 and c = 10, Friday is at 170, Saturday at 210 and Sunday at 240.
int CalendarColumn(int x0, int c, int k) {
    return x0 + 5 * c + 3 * c * k + (k >= 5 ? c : 0);
}

void PrintCalendarDay(wsys::PrinterSurface& printer, int x, int y, int c, int dayOfMonth,
                      bool bracketed) {
    if (!bracketed) {
        printer.TextOut(x, y, FormatText("%2d", dayOfMonth));
    } else {
        // Keeps the digits in their column. A two-digit day moves left by one character to make
        // room for the bracket; for a one-digit day the bracket takes the place of the padding
        // blank that "%2d" would print.
        printer.TextOut(dayOfMonth >= 10 ? x - c : x, y, FormatText("[%d]", dayOfMonth));
    }
}

// The future list's label of a day: how many days after the printed one, weekday, date.
std::string FutureDayLabel(DayNumber day, DayNumber printed, int dayOfMonth) {
    return FormatText("%3d) %-2s %4s ", day - printed, kWeekdayLetters[Weekday(day)],
                      FormatOrdinal(dayOfMonth).c_str());
}

}  // namespace

// Returns 1 when the document was ended successfully, otherwise what the warning returned. The
// surface is owned here, so each early return also gives up the job.
int PrintDay(wsys::WindowHandle owner, DayNumber day) {
    wsys::WaitCursor cursor;
    std::string newDefaultFile;
    const std::unique_ptr<wsys::PrinterSurface> printer = OpenDefaultPrinter(newDefaultFile);
    if (!printer) return Warn("Error establishing link to Printer");
    if (!printer->StartDocument("Schedule"))
        return Warn(WithCause("Unable to print. Check your printer setup.", *printer));
    // A failed job is abandoned when the surface goes: nothing of it is printed or left behind.
    if (PrintPages(*printer, owner, day) == 0 || !printer->EndDocument())
        return Warn(WithCause("Printer error occurred. ", *printer));
    if (!newDefaultFile.empty()) TellWhereTheFileWent(newDefaultFile);
    return 1;
}

// Gives null when the profile's setting can't be parsed. newDefaultFile is filled only when there
// was no setting and the PDF file was chosen instead; once that choice is stored, later jobs find
// it and PrintDay no longer tells where the file went.
std::unique_ptr<wsys::PrinterSurface> OpenDefaultPrinter(std::string& newDefaultFile) {
    std::string setting = wsys::GetProfileString("windows", "device", "");
    if (setting.empty()) {
        // When the profile cannot be written, this job still goes to the file.
        setting = wsys::DefaultPdfDevice(kDefaultPdfName);
        wsys::WriteProfileString("windows", "device", setting);
        newDefaultFile = wsys::PdfPath(*wsys::ParsePrinterDevice(setting));
    }
    const std::optional<wsys::PrinterDevice> device = wsys::ParsePrinterDevice(setting);
    if (!device) return nullptr;
    return wsys::OpenPrinter(*device);
}

int PrintPages(wsys::PrinterSurface& printer, wsys::WindowHandle owner, DayNumber day) {
    const wsys::TextMetrics metrics = printer.GetTextMetrics();
    const int h = metrics.height + metrics.externalLeading;
    const int c = metrics.averageCharWidth;
    const wsys::Rect page{0, 0, printer.Page().width, printer.Page().height};
    int y = PrintPageHeader(printer, page, c, h, day);
    // The y returned is the next free row, and 0 means failure. The two can't be confused, because
    // even after a fresh sheet y has moved down by at least one row before it is returned.
    y = PrintDaySchedule(printer, page.left, y + h, c, h, day);
    if (y == 0) return 0;
    y = PrintDaySchedule(printer, page.left, y + 3 * h, c, h, static_cast<DayNumber>(day + 1));
    if (y == 0) return 0;
    if (printer.EndPage() != wsys::SheetEnd::Printed) {
        Warn("Printing Error. Check your printer and printer setup");
        return 0;
    }
    // Declining is a success: the first page has already been ended, and PrintDay goes on to end
    // the document.
    if (!AskForPageTwo(owner)) return 1;
    wsys::SetCursor(wsys::Cursor::Hourglass);
    Status status = 0;
    y = PrintCalendar(printer, page.left, 2 * h, c, h, day);
    // The result is not used: a list cut short has already been announced to the user, and the
    // sheet is printed with what was drawn so far.
    PrintFutureHighlights(printer, page.left, y + h, c, h, day, status);
    return printer.EndPage() == wsys::SheetEnd::Printed ? 1 : 0;
}

int PrintPageHeader(wsys::PrinterSurface& printer, const wsys::Rect& page, int c, int h,
                    DayNumber day) {
    const CalendarDate date = DayNumberToDate(day);
    const int x = page.left + 20 * c;
    const wsys::TextAlign previous = printer.SetTextAlign(wsys::TextAlign::Centre);
    printer.TextOut(x, page.top,
                    FormatText("%s %d %s %d", WeekdayName(day).c_str(), date.day,
                               kMonthNames[date.month - 1], date.year));
    printer.TextOut(x, page.top + 2 * h,
                    FormatText("Orvandel %s %s schedule for", FormatTime(ReadClockMinute()).c_str(),
                               FormatDate(ReadToday()).c_str()));
    // The rows that follow never set an alignment themselves, so without this they would be
    // centred on their x.
    printer.SetTextAlign(previous);
    return page.top + 6 * h;
}

int PrintDaySchedule(wsys::PrinterSurface& printer, int x, int y, int c, int h, DayNumber day) {
    // A day past the last one has no schedule, as its window on screen stays blank.
    if (day > kLastDay) return y;
    Status status = 0;
    const LocalRef chain = DayEntryChain(day, status);
    if (chain == 0) return 0;
    // Must come before the rows are formatted, since they show the entries' times.
    RetimeDay(chain);
    const LocalRef term = FindTerm(day);
    if (term == 0) InternalError(kModule, 140);
    y += h;
    if (!KeepOnSheet(printer, y, h)) return 0;
    printer.TextOut(x + kRowLeft, y,
                    DayHeaderText(day, term, DateStyle::Long).substr(0, kHeaderTextLimit));
    y += h;
    DayRowFormatter formatter;
    // The chain reference is the head of the list and not an entry, so a day without entries goes
    // straight to the end of the loop.
    for (LocalRef entry = LinkNext(chain); entry != 0; entry = LinkNext(entry)) {
        const EntryRows rows = formatter.Format(entry);
        if (!KeepOnSheet(printer, y, h)) return 0;
        // A greyed time is left out on paper, but the description keeps its column.
        if (!rows.timeGreyed) PrintRun(printer, x + kRowLeft, y, rows.time, rows.timeFont);
        PrintRun(printer, x + 7 * c, y, rows.description, rows.descriptionFont);
        y += h;
        // The free row is a line of its own below the entry and may be the one that starts a new
        // sheet.
        if (!rows.hasFreeRow) continue;
        if (!KeepOnSheet(printer, y, h)) return 0;
        printer.TextOut(x + kRowLeft, y, rows.freeRow);
        y += h;
    }
    return y;
}

int PrintCalendar(wsys::PrinterSurface& printer, int x, int y, int c, int h, DayNumber day) {
    const int x0 = x;
    printer.TextOut(x0 + 3 * c, y, "Orvandel 3 Month Calendar");
    y += 3 * h;
    for (int k = 0; k < 7; ++k)
        printer.TextOut(CalendarColumn(x0, c, k), y, kCalendarHeadings[k]);
    y += h / 2;
    const DayNumber monday = MondayOnOrBefore(day);
    // Four whole weeks before the printed day's week. Since this is a Monday too, j % 7 is the
    // weekday column.
    const DayNumber first = static_cast<DayNumber>(monday - 28);
    CalendarDate date = DayNumberToDate(first);
    for (int j = 0; j < kCalendarDays; ++j) {
        const DayNumber d = static_cast<DayNumber>(first + j);
        const int k = j % 7;
        // The date is counted up by hand and converted again only when it runs past the month:
        // after 31 January the day is 32, and d gives 1 February. This has to happen before the
        // month label and the day are printed.
        if (date.day > DaysInMonth(date.month, date.year)) date = DayNumberToDate(d);
        if (k == 0) {
            // Rules off the printed day's week above and below. The row after a line is half a
            // line further down: with h = 20 and y = 100, the line is drawn at 130 and the row's y
            // becomes 130 as well.
            if (d == monday || d == monday + 7) {
                const int lineY = y + 3 * h / 2;
                printer.DrawLine(wsys::Point{x0, lineY}, wsys::Point{x0 + 31 * c, lineY});
                y += h / 2;
            }
            y += h;
            printer.TextOut(x0, y, kMonthAbbreviations[date.month - 1]);
        }
        PrintCalendarDay(printer, CalendarColumn(x0, c, k), y, c, date.day, d == day);
        // The left label is Monday's month and this one Sunday's, so a week that spans two months
        // shows both.
        if (k == 6) printer.TextOut(x0 + 28 * c, y, kMonthAbbreviations[date.month - 1]);
        ++date.day;
    }
    return y;
}

int PrintFutureHighlights(wsys::PrinterSurface& printer, int x, int y, int c, int h, DayNumber day,
                          Status& status) {
    const int bottom = kFutureRowLimit * h;
    y += h;
    int months = 0;
    CalendarDate date;
    for (DayNumber d = static_cast<DayNumber>(day + 1); y < bottom && d <= kLastDay; ++d) {
        // On the first pass date isn't set yet; testing months first keeps it from being read.
        // Later headings come when the counted day runs past its month.
        if (months == 0 || date.day > DaysInMonth(date.month, date.year)) {
            if (++months > kFutureMonths) break;
            date = DayNumberToDate(d);
            printer.TextOut(x, y + h,
                            FormatText("Future highlighted events for %s %d",
                                       kMonthNames[date.month - 1], date.year));
            y += 3 * h;
        }
        const LocalRef chain = DayEntryChain(d, status);
        if (chain == 0) {
            wsys::SetCursor(wsys::Cursor::Arrow);
            ShowInformation("Printed list of Future Events will be incomplete.");
            // Headings and events already drawn stay on the sheet.
            return 0;
        }
        RetimeDay(chain);
        bool labelled = false;
        // The limit holds inside a day too, so that a day of many events stays on the page.
        for (LocalRef entry = LinkNext(chain); entry != 0 && y < bottom; entry = LinkNext(entry)) {
            if ((ActivityFlags(EntryActivity(entry)) & Highlighted) == 0) continue;
            // The label goes before the day's first highlighted event only, and a day without one
            // takes no line.
            if (!labelled) printer.TextOut(x, y, FutureDayLabel(d, day, date.day));
            labelled = true;
            PrintEntryLine(printer, entry, x + 12 * c, y);
            y += h;
        }
        ++date.day;
    }
    return 1;
}

void PrintEntryLine(wsys::PrinterSurface& printer, LocalRef entry, int x, int y) {
    const Handle activity = EntryActivity(entry);
    // The record is read between lock and unlock; duration and name are copied out so that nothing
    // points into it afterwards.
    const std::uint8_t* record = LockRecord(activity);
    const int duration = Duration(record);
    const std::string name = ReadName(NameHandle(record));
    UnlockRecord(activity);
    // The stored begin can be negative, and its sign plays no part in the printed time: -540 with
    // a duration of 60 prints as minutes 540 to 600 of the day.
    const int begin = std::abs(EntryBegin(entry));
    // The name is joined on after formatting, so a percent sign in it is not taken for a format.
    printer.TextOut(x, y,
                    FormatText("%6s - %6s  ", FormatTime(static_cast<MinuteOfDay>(begin)).c_str(),
                               FormatTime(static_cast<MinuteOfDay>(begin + duration)).c_str()) +
                        name + " (" + FormatDuration(duration) + ")");
}

}  // namespace ov
