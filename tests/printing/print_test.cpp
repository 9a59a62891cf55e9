/*
 * Checks the printing of a day through PrintDay, mostly against a recording printer that keeps
 * each job's pages as positioned texts and lines. A test places events in the engine fixture's
 * store, calls PrintDay and compares the recorded page, with positions given in multiples of the
 * character width and row height that Cell measures. The question about page 2 is answered by the
 * fixture, while other messages collect in the engine fixture's boxes. The PDF tests change the
 * profile's printer entry instead and look at the files left on disk.
 */
#include "printing/print.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/mem.h"
#include "store/records.h"
#include "store/term.h"
#include "tests/engine/fixture.h"
#include "tests/support/scratch.h"
#include "wsys/msgbox.h"
#include "wsys/printer.h"
#include "wsys/profile.h"

namespace ov {
namespace {

namespace fs = std::filesystem;
using wsys::PrintedPage;
using wsys::PrintJob;

using test::At;

constexpr DayNumber kTuesday = test::kMonday + 1;  // 21 July 2026

// Whatever flags are passed, FixedTime is added to them. The or of the two is an int, so it is
// cast back for the braced initializer, which does not allow narrowing.
test::ActivitySpec Fixed(const std::string& title, int begin, int duration,
                         std::uint8_t flags = 0) {
    return {title, begin, duration, 0, 0, static_cast<std::uint8_t>(FixedTime | flags)};
}

// A page's texts, a row per y: the runs in x order joined by " | ".
std::map<int, std::string> Rows(const PrintedPage& page) {
    // Sorts a copy, leaving the page in the order it was printed. The sort is stable, so runs at
    // the same x keep that order. The map then yields the rows from top to bottom.
    std::vector<wsys::PrintedText> texts = page.texts;
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.at.x < b.at.x; });
    std::map<int, std::string> rows;
    for (const auto& text : texts) {
        std::string& row = rows[text.at.y];
        row += (row.empty() ? "" : " | ") + text.text;
    }
    return rows;
}

// Matches the whole text, padding included, and returns the first hit or null. The pointer leads
// into the page's own list, so it holds only as long as the recorder keeps that job.
const wsys::PrintedText* FindText(const PrintedPage& page, const std::string& text) {
    for (const auto& t : page.texts)
        if (t.text == text) return &t;
    return nullptr;
}

// Every day on the recording printer (A4 at 300 dpi unless a test sets another page), under a
// fixed clock at noon on Monday 20 July 2026, with the question "Print page 2 ?" answered
// from `pageTwo`.
class PrintTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallClock(&clock);
        // The profile lives in the scratch directory, so the printer entry a test writes stays out
        // of the user's own settings.
        wsys::SetProfilePath((directory / "win.ini").string());
        wsys::WriteProfileString("windows", "device", "Test,record,");
        // Notes the question and the cursor at that moment, and runs the test's hook before
        // answering. The hook therefore acts between page 1 and page 2.
        wsys::SetBoxResponder([this](const MessageBoxRequest& box) {
            questions.push_back(box.text);
            cursorsAtQuestions.push_back(wsys::CurrentCursor());
            if (onQuestion) onQuestion();
            return pageTwo;
        });
    }

    void TearDown() override {
        // The responder and the clock both refer to this fixture, so they are taken out before it
        // is destroyed.
        wsys::SetBoxResponder(nullptr);
        wsys::SetProfilePath("");
        InstallClock(nullptr);
        EngineTest::TearDown();
    }

    // The printer's character width and row height on the recorder's page.
    std::pair<int, int> Cell() const {
        const auto printer = wsys::OpenPrinter(wsys::PrinterDevice{"Test", "record", ""});
        const wsys::TextMetrics metrics = printer->GetTextMetrics();
        return {metrics.averageCharWidth, metrics.height + metrics.externalLeading};
    }

    // The first job since the recorder was last cleared; at() throws if there is none. A test that
    // prints several times clears the jobs before each print, or it would go on reading the first
    // one.
    const PrintJob& Job() const { return recorder.jobs.at(0); }

    FixedClock clock{LocalTime{2026, 7, 20, 12, 0}};
    const test::ScratchDirectory scratch{"ov-print"};
    const fs::path directory = scratch.Path();
    wsys::PrintRecorder recorder;
    BoxAnswer pageTwo = BoxAnswer::Yes;
    std::function<void()> onQuestion;
    std::vector<std::string> questions;
    std::vector<wsys::Cursor> cursorsAtQuestions;
};

TEST_F(PrintTest, NoToPageTwoPrintsOnePageWithTheHeaderAndBothDays) {
    Place(Fixed("Standup", At(9, 0), 30), kTuesday);
    Place(Fixed("Review", At(10, 0), 60, Highlighted), kTuesday);
    // Begins inside Review, which runs from 10:00 to 11:00, to have an event that does not fit.
    Place(Fixed("Clash", At(10, 30), 15), kTuesday);
    Place(Fixed("Gym", At(18, 0), 60, Completed), kTuesday);
    MakeTask(Fixed("Walk", At(7, 0), 20), {2, 1 << 3});  // Wednesdays
    // The next day has no record yet, which gives the check after the print its meaning.
    ASSERT_EQ(Term(kTuesday + 1), 0);
    pageTwo = BoxAnswer::No;

    ASSERT_EQ(PrintDay(0, kTuesday), 1);

    EXPECT_EQ(questions, std::vector<std::string>{"Print page 2 ?"});
    EXPECT_EQ(cursorsAtQuestions, std::vector<wsys::Cursor>{wsys::Cursor::Arrow});
    EXPECT_EQ(wsys::CurrentCursor(), wsys::Cursor::Arrow);
    // The page 2 question went to the responder, so an empty list here means that the print had
    // nothing to complain of.
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_EQ(recorder.jobs.size(), 1u);
    EXPECT_EQ(Job().name, "Schedule");
    EXPECT_EQ(Job().state, PrintJob::State::Finished);
    ASSERT_EQ(Job().pages.size(), 1u);

    const auto [c, h] = Cell();
    const PrintedPage& page = Job().pages[0];
    const std::map<int, std::string> rows = Rows(page);
    EXPECT_EQ(rows.at(0), "Tuesday 21 July 2026");
    EXPECT_EQ(rows.at(2 * h), "Orvandel 12pm 7/20/26 schedule for");
    // The number in angle brackets counts days from the clock's Monday, not from the printed day:
    // Tuesday is <+1> and Wednesday <+2>.
    EXPECT_EQ(rows.at(8 * h).substr(0, 21), "Tuesday 7/21/26 <+1> ");
    EXPECT_EQ(rows.at(9 * h), " 9:00a | Standup (:30)");
    EXPECT_EQ(rows.at(10 * h), " 9:30a FREE (:30)");
    EXPECT_EQ(rows.at(11 * h), "10:00a | Review (1:00)");
    EXPECT_EQ(rows.at(12 * h), "Clash (:15)") << "an event that does not fit prints no time";
    // Free time runs from the end of Review at 11:00 to Gym at 18:00. Clash ended at 10:45 and
    // does not shorten it.
    EXPECT_EQ(rows.at(13 * h), "11:00a FREE (7:00)");
    // Placed already completed, an event keeps the begin it was placed at.
    EXPECT_EQ(rows.at(14 * h), " 6:00p  | Gym (1:00)");
    // The next day was made for the print, with the recurring walk in it.
    EXPECT_NE(Term(kTuesday + 1), 0);
    EXPECT_EQ(rows.at(19 * h).substr(0, 24), "Wednesday 7/22/26 <+2> 1");
    EXPECT_EQ(rows.at(20 * h), " 7:00a | Walk -r (:20)");
    // Rows 0, 2, 8 to 14, 19 and 20 make eleven, so a stray text on a row of its own would be
    // noticed.
    EXPECT_EQ(rows.size(), 11u);

    EXPECT_EQ(FindText(page, "Standup (:30)")->at.x, 7 * c);
    EXPECT_EQ(FindText(page, " 9:00a")->at.x, 5);
    // Underlining means two things: under the time it marks a fixed time, under the description a
    // highlighted event. Standup has the first without the second.
    EXPECT_TRUE(FindText(page, " 9:00a")->font.underline) << "a fixed time";
    EXPECT_TRUE(FindText(page, "Review (1:00)")->font.underline) << "highlighted";
    EXPECT_TRUE(FindText(page, "Gym (1:00)")->font.strikeOut) << "completed";
    EXPECT_FALSE(FindText(page, "Standup (:30)")->font.underline);
    const wsys::PrintedText* title = FindText(page, "Tuesday 21 July 2026");
    EXPECT_EQ(title->at.x + title->width / 2, 20 * c) << "centred on 20 characters";
}

// The calendar's week rows: the texts of each row below the weekday headings.
struct CalendarRows {
    std::vector<std::vector<const wsys::PrintedText*>> weeks;
    std::vector<int> ys;
};

// Finds the weeks by position: rows below the "M" heading, within 16 row heights, up to the first
// row of the future list. The page must have that heading. The texts are pointers into the page,
// sorted from left to right, so the page must outlive the result.
CalendarRows WeeksOf(const PrintedPage& page, int h) {
    const wsys::PrintedText* headings = FindText(page, "M");
    CalendarRows calendar;
    for (const auto& [y, row] : Rows(page)) {
        if (y <= headings->at.y || y > headings->at.y + 16 * h) continue;
        if (row.starts_with("Future")) break;
        calendar.ys.push_back(y);
    }
    for (int y : calendar.ys) {
        std::vector<const wsys::PrintedText*> texts;
        for (const auto& t : page.texts)
            if (t.at.y == y) texts.push_back(&t);
        std::sort(texts.begin(), texts.end(), [](auto a, auto b) { return a->at.x < b->at.x; });
        calendar.weeks.push_back(texts);
    }
    return calendar;
}

TEST_F(PrintTest, TheCalendarShowsThirteenWeeksFromTheMondayFourWeeksBefore) {
    struct Case {
        const char* name;
        int month, day, year;
    };
    // The cases cover a day that is its own Monday, a Sunday at the far end of its week, a
    // one-digit day with its narrower bracket, a calendar that runs into the next year, and 29
    // February.
    const Case cases[] = {
        {"a Monday", 7, 20, 2026},
        {"a Sunday with two digits", 7, 26, 2026},
        {"a Wednesday with one digit", 8, 5, 2026},
        {"the year's last day", 12, 31, 2026},
        {"a leap day", 2, 29, 2028},
    };
    const auto [c, h] = Cell();
    for (const Case& printed : cases) {
        SCOPED_TRACE(printed.name);
        recorder.jobs.clear();
        const DayNumber day = DateToDayNumber(printed.month, printed.day, printed.year);
        ASSERT_EQ(PrintDay(0, day), 1);
        const PrintedPage& page = Job().pages.at(1);
        EXPECT_EQ(Rows(page).at(2 * h), "Orvandel 3 Month Calendar");
        EXPECT_EQ(Rows(page).at(5 * h), "M | T | W | H | F | Sa | Su");

        const CalendarRows calendar = WeeksOf(page, h);
        ASSERT_EQ(calendar.weeks.size(), 13u);
        // For Monday 20 July this is 22 June. The loops below step d through all 91 days without
        // setting it again.
        DayNumber d = static_cast<DayNumber>(MondayOnOrBefore(day) - 28);
        int bracketed = 0;
        for (std::size_t week = 0; week < 13; ++week) {
            const auto& texts = calendar.weeks[week];
            // A month name, seven days and a month name.
            ASSERT_EQ(texts.size(), 9u);
            EXPECT_EQ(texts.front()->text, kMonthAbbreviations[DayNumberToDate(d).month - 1]);
            EXPECT_EQ(texts.front()->at.x, 0);
            for (int k = 0; k < 7; ++k, ++d) {
                const int dayOfMonth = DayNumberToDate(d).day;
                // Days are three characters apart from column 5, with one more before the weekend:
                // Friday is at column 17, Saturday at 21 and Sunday at 24.
                const int x = 5 * c + 3 * c * k + (k >= 5 ? c : 0);
                const wsys::PrintedText& text = *texts[static_cast<std::size_t>(k + 1)];
                if (d == day) {
                    ++bracketed;
                    EXPECT_EQ(week, 4u) << "the fifth week";
                    EXPECT_EQ(text.text, FormatText("[%d]", dayOfMonth));
                    // The bracket must not shift the digits. "[20]" starts one character early to
                    // keep its digits in the column, while "[5]" starts at the column itself,
                    // where the padding space of " 5" would be.
                    EXPECT_EQ(text.at.x, dayOfMonth >= 10 ? x - c : x);
                } else {
                    EXPECT_EQ(text.text, FormatText("%2d", dayOfMonth));
                    EXPECT_EQ(text.at.x, x);
                }
            }
            // The inner loop has moved d to the next Monday, so d - 1 is this week's Sunday. The
            // two names differ when a month ends within the week: the one from 29 June to 5 July
            // has Jun on the left and Jul on the right.
            EXPECT_EQ(texts.back()->text, kMonthAbbreviations[DayNumberToDate(d - 1).month - 1]);
            EXPECT_EQ(texts.back()->at.x, 28 * c);
        }
        EXPECT_EQ(bracketed, 1);
        // Two lines frame the printed day's week: along its top and half a row below it.
        ASSERT_EQ(page.lines.size(), 2u);
        EXPECT_EQ(page.lines[0].from.y, calendar.ys[4]);
        EXPECT_EQ(page.lines[1].from.y, calendar.ys[5]);
        // The printed week gets half a row more than a single row height, which makes room for the
        // lower line.
        EXPECT_EQ(calendar.ys[5] - calendar.ys[4], h + h / 2);
        for (const auto& line : page.lines) {
            EXPECT_EQ(line.from.x, 0);
            // The month name on the right starts at column 28 and has three letters, so the line
            // ends where it does.
            EXPECT_EQ(line.to.x, 31 * c);
            EXPECT_EQ(line.to.y, line.from.y);
        }
    }
}

TEST_F(PrintTest, TheFutureListShowsTheHighlightedEventsOfThreeMonths) {
    // Of these five, Ordinary is left out because it is not highlighted and Too far because
    // October is the fourth month, counting from July. Late is on the last day that still belongs
    // to the list and ends after midnight.
    Place(Fixed("Dentist", At(16, 30), 45, Highlighted), DateToDayNumber(7, 25, 2026));
    Place(Fixed("Ordinary", At(9, 0), 30), DateToDayNumber(7, 26, 2026));
    Place(Fixed("Rent", At(18, 0), 15, Highlighted), DateToDayNumber(8, 1, 2026));
    Place(Fixed("Late", At(23, 30), 60, Highlighted), DateToDayNumber(9, 30, 2026));
    Place(Fixed("Too far", At(9, 0), 30, Highlighted), DateToDayNumber(10, 1, 2026));

    ASSERT_EQ(PrintDay(0, test::kMonday), 1);

    const auto [c, h] = Cell();
    const PrintedPage& page = Job().pages.at(1);
    std::vector<std::string> list;
    bool listing = false;
    for (const auto& [y, row] : Rows(page)) {
        // Once the first heading is found, every row below it belongs to the list.
        listing = listing || row.starts_with("Future");
        if (listing) list.push_back(row);
    }
    // The number in front counts days from the printed Monday, 20 July: 5 to the 25th, 12 to 1
    // August, and 11 + 31 + 30 = 72 to 30 September.
    EXPECT_EQ(list, (std::vector<std::string>{
                        "Future highlighted events for July 2026",
                        "  5) Sa 25th  |  4:30p -  5:15p  Dentist (:45)",
                        "Future highlighted events for August 2026",
                        " 12) Sa  1st  |    6pm -  6:15p  Rent (:15)",
                        "Future highlighted events for September 2026",
                        " 72) W  30th  | 11:30p - 12:30a  Late (1:00)",
                    }));
    const wsys::PrintedText* line = FindText(page, "   6pm -  6:15p  Rent (:15)");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->at.x, 12 * c);
    EXPECT_EQ(FindText(page, "Future highlighted events for July 2026")->at.y + h,
              FindText(page, "  5) Sa 25th ")->at.y - h)
        << "a blank row between";
}

TEST_F(PrintTest, TheFutureListStopsAtItsRowLimitAlsoWithinADay) {
    // The daily event gives the list an entry on day after day, and the 30 events of 30 July, ten
    // minutes each from 10:00 to 15:00, make it run full in the middle of a day.
    MakeTask(Fixed("Daily stand-up", At(9, 0), 15, Highlighted), {});
    for (int i = 0; i < 30; ++i)
        Place(
            {"Crowded " + std::to_string(i), At(10, 0) + 10 * i, 10, 0, 0, FixedTime | Highlighted},
            DateToDayNumber(7, 30, 2026));

    ASSERT_EQ(PrintDay(0, test::kMonday), 1);

    const auto [c, h] = Cell();
    const PrintedPage& page = Job().pages.at(1);
    int lastRow = 0;
    for (const auto& text : page.texts) {
        // Descriptions in the list start at column 12, which tells the list's entries from the
        // other texts. The last one must lie in the row height from 59 to 60: lower would pass the
        // limit, higher would mean stopping early.
        if (text.at.x == 12 * c) lastRow = std::max(lastRow, text.at.y);
        EXPECT_LT(text.at.y, 61 * h) << text.text;
    }
    EXPECT_GE(lastRow, 59 * h);
    EXPECT_LT(lastRow, 60 * h);
    EXPECT_NE(FindText(page, "   9am -  9:15a  Daily stand-up (:15)"), nullptr);
    // The list ended within July, so not even the heading of the next month may follow.
    EXPECT_EQ(FindText(page, "Future highlighted events for August 2026"), nullptr);
}

TEST_F(PrintTest, EveryTextStaysOnLetterAndA4PagesAndBusyDaysGoOnToASecondSheet) {
    struct Case {
        const char* name;
        wsys::PageGeometry page;
    };
    // Width, height and resolution: 2250 by 3000 dots at 300 dpi are 7.5 by 10 inches.
    const Case cases[] = {
        {"A4 at 300 dpi", {2181, 3207, 300}},
        {"letter at 300 dpi", {2250, 3000, 300}},
        {"letter at 600 dpi, less the printer's own margins", {4800, 6400, 600}},
    };
    // The letter W is among the widest, so 81 of them are far too long for a line at normal width.
    const std::string longTitle(81, 'W');
    Place(Fixed(longTitle, At(7, 0), 30, Highlighted), kTuesday);
    std::vector<std::string> descriptions{longTitle + " (:30)"};
    // The calls last 10 minutes and begin 20 minutes apart, so each is followed by a gap. The day
    // needs more rows than are left on the first sheet.
    for (int i = 0; i < 30; ++i) {
        Place(Fixed("Call " + std::to_string(i), At(8, 0) + 20 * i, 10), kTuesday);
        descriptions.push_back("Call " + std::to_string(i) + " (:10)");
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recorder.jobs.clear();
        recorder.page = k.page;
        const auto [c, h] = Cell();
        ASSERT_EQ(PrintDay(0, test::kMonday), 1);
        ASSERT_EQ(Job().pages.size(), 3u) << "two sheets for page 1, then page 2";
        for (const PrintedPage& page : Job().pages) {
            for (const auto& text : page.texts) {
                EXPECT_GE(text.at.x, 0) << text.text;
                EXPECT_LE(text.at.x + text.width, k.page.width) << text.text;
                EXPECT_GE(text.at.y, 0) << text.text;
                EXPECT_LE(text.at.y + h, k.page.height) << text.text;
            }
        }
        EXPECT_NE(FindText(Job().pages[2], "   7am -  7:30a  " + longTitle + " (:30)"), nullptr);
        EXPECT_EQ(Rows(Job().pages[1]).begin()->first, 0) << "the rows go on at the top";
        // At the break between the sheets no event may be lost or printed twice, so each
        // description is on exactly one of the two.
        for (const std::string& description : descriptions) {
            const int count = (FindText(Job().pages[0], description) != nullptr) +
                              (FindText(Job().pages[1], description) != nullptr);
            EXPECT_EQ(count, 1) << description;
        }
        const wsys::PrintedText* condensed =
            FindText(Job().pages[2], "   7am -  7:30a  " + longTitle + " (:30)");
        // The recorded width is smaller than the text measures in its own font: the title was
        // squeezed to fit, not cut off.
        EXPECT_LT(condensed->width, wsys::MeasureText(condensed->font, condensed->text).width);
    }
}

TEST_F(PrintTest, FailuresShowTheirMessagesAndFinishNoJob) {
    struct Case {
        const char* name;
        const char* device;
        bool refuseStart;
        int failingSheet;
        bool refuseFinish;
        std::vector<std::string> messages;
        bool asked;
    };
    const std::string link = "Error establishing link to Printer";
    const std::string setup = "Unable to print. Check your printer setup.";
    const std::string error = "Printer error occurred. ";
    const std::string sheet = "Printing Error. Check your printer and printer setup";
    // How far a print gets decides what is shown. Without a printer there is a link message, and a
    // refused document gives the setup message. A failure on page 1 gives two messages and no
    // question, while one on page 2 or at the end comes after the question and gives one. A
    // failing sheet of 0 means that none fails.
    const Case cases[] = {
        {"an entry without a port", "Laser,lp", false, 0, false, {link}, false},
        {"a queue the system does not know", "No such queue,cups,", false, 0, false, {link}, false},
        {"an unknown driver", "Laser,hppcl,LPT1:", false, 0, false, {link}, false},
        {"the document refused", "Test,record,", true, 0, false, {setup}, false},
        {"page 1 fails", "Test,record,", false, 1, false, {sheet, error}, false},
        {"page 2 fails", "Test,record,", false, 2, false, {error}, true},
        {"the document cannot be completed", "Test,record,", false, 0, true, {error}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        wsys::WriteProfileString("windows", "device", k.device);
        recorder.jobs.clear();
        // All three switches are set anew for each case, so none carries over from the case
        // before.
        recorder.refuseStart = k.refuseStart;
        recorder.failingSheet = k.failingSheet;
        recorder.refuseFinish = k.refuseFinish;
        ui.boxes.clear();
        questions.clear();

        EXPECT_EQ(PrintDay(0, test::kMonday), 0);
        EXPECT_EQ(ui.Texts(), k.messages);
        EXPECT_EQ(questions.size(), k.asked ? 1u : 0u);
        EXPECT_EQ(wsys::CurrentCursor(), wsys::Cursor::Arrow);
        // The cases that find no printer may leave no job at all, and the loop then has nothing to
        // check.
        for (const PrintJob& job : recorder.jobs)
            EXPECT_EQ(job.state, PrintJob::State::Abandoned);
    }
}

// A PDF path that names something other than a plain file, or a file that cannot be written, is
// refused before anything is printed, saying which path and why; what is there stays as it was.
TEST_F(PrintTest, APdfFileThatCannotBeWrittenIsNotStarted) {
    // Opening a fifo for writing normally waits for a reader, so a print that tried it could hang
    // here instead of failing.
    const fs::path fifo = directory / "fifo.pdf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The link leads to a device, and the message is expected to name the device rather than the
    // link.
    fs::create_symlink("/dev/full", directory / "device.pdf");
    fs::create_directory(directory / "folder.pdf");
    std::ofstream(directory / "file") << "";
    // The temporary stream closes at the end of the statement, so the four bytes are on disk
    // before the file is made read-only. The size check at the end looks for the same four.
    std::ofstream(directory / "locked.pdf") << "kept";
    fs::permissions(directory / "locked.pdf", fs::perms::owner_read);
    const struct {
        const char* name;
        std::string cause;
    } cases[] = {
        {"fifo.pdf", (directory / "fifo.pdf").string() + " is not a plain file."},
        {"device.pdf", "/dev/full is not a plain file."},
        {"folder.pdf", (directory / "folder.pdf").string() + " is not a plain file."},
        {"file/out.pdf",
         "Nothing can be created in " + (directory / "file").string() + ": Not a directory."},
        {"locked.pdf", (directory / "locked.pdf").string() + " is read-only."},
    };
    for (const auto& c : cases) {
        ui.boxes.clear();
        wsys::WriteProfileString("windows", "device", "PDF,pdf," + (directory / c.name).string());
        EXPECT_EQ(PrintDay(0, test::kMonday), 0) << c.name;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Unable to print. Check your printer "
                                                       "setup.\n" +
                                                       c.cause});
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_directory(directory / "folder.pdf"));
    EXPECT_FALSE(fs::exists(directory / "file/out.pdf"));
    EXPECT_EQ(fs::file_size(directory / "locked.pdf"), 4u);
    EXPECT_EQ(fs::status(directory / "locked.pdf").permissions(), fs::perms::owner_read);
}

// A PDF file printed over keeps its mode: a private one stays private.
TEST_F(PrintTest, APdfFilePrintedOverKeepsItsMode) {
    const fs::path pdf = directory / "private.pdf";
    // Three bytes of old content: a larger file afterwards shows that the print really replaced
    // them.
    std::ofstream(pdf) << "old";
    fs::permissions(pdf, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    wsys::WriteProfileString("windows", "device", "PDF,pdf," + pdf.string());
    EXPECT_EQ(PrintDay(0, test::kMonday), 1);
    EXPECT_GT(fs::file_size(pdf), 3u);
    EXPECT_EQ(fs::status(pdf).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(PrintTest, AFutureListShortOfMemoryStopsAndPageTwoIsStillPrinted) {
    Place(Fixed("Dentist", At(16, 30), 45, Highlighted), DateToDayNumber(7, 25, 2026));
    // The fault is set at the page 2 question, after page 1 is done, so it hits the first local
    // allocation made for page 2.
    onQuestion = [] { FailNthAllocation(HeapKind::Local, 1); };

    EXPECT_EQ(PrintDay(0, test::kMonday), 1);
    // Removes any fault still pending before the checks go on.
    ClearAllocationFaults();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, "Printed list of Future Events will be incomplete.");
    EXPECT_EQ(ui.boxes[1].icon, BoxIcon::Information);
    EXPECT_EQ(Job().state, PrintJob::State::Finished);
    ASSERT_EQ(Job().pages.size(), 2u);
    // The heading was printed before memory ran out and stays, while the entry below it is
    // missing. The job still counts as finished.
    EXPECT_NE(FindText(Job().pages[1], "Future highlighted events for July 2026"), nullptr);
    EXPECT_EQ(FindText(Job().pages[1], "  5) Sa 25th "), nullptr);
}

TEST_F(PrintTest, WithNoDeviceTheFirstPrintGoesToThePdfDefaultAndSaysWhere) {
    // Copied into strings, because setenv may invalidate what getenv returned.
    const std::string oldHome = getenv("HOME");
    const char* configHome = getenv("XDG_CONFIG_HOME");
    const std::string oldConfigHome = configHome != nullptr ? configHome : "";
    setenv("HOME", directory.c_str(), 1);
    // With this variable unset, programs that follow the XDG convention look for their settings
    // below HOME, which is now the scratch directory.
    unsetenv("XDG_CONFIG_HOME");
    // Leaves the section without a printer entry, undoing the one from SetUp.
    std::ofstream(wsys::ProfilePath(), std::ios::trunc) << "[windows]\n";
    pageTwo = BoxAnswer::No;

    // Results are gathered first and checked after the environment is restored. A fatal check in
    // between would return early and leave HOME changed for the tests that follow.
    const int first = PrintDay(0, test::kMonday);
    const std::string setting = wsys::GetProfileString("windows", "device", "");
    const std::vector<std::string> firstMessages = ui.Texts();
    ui.boxes.clear();
    const int second = PrintDay(0, test::kMonday);

    setenv("HOME", oldHome.c_str(), 1);
    if (configHome != nullptr) setenv("XDG_CONFIG_HOME", oldConfigHome.c_str(), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The profile keeps the path with "~", while the message shows it written out in full.
    EXPECT_EQ(setting, "PDF,pdf,~/Documents/schedule.pdf");
    const fs::path pdf = directory / "Documents" / "schedule.pdf";
    std::ifstream in(pdf, std::ios::binary);
    // Starts as zero bytes, so a missing or shorter file fails the comparison with the PDF
    // signature.
    std::string start(4, '\0');
    in.read(start.data(), 4);
    EXPECT_EQ(start, "%PDF");
    EXPECT_EQ(firstMessages,
              std::vector<std::string>{"The schedule was printed to the file\n" + pdf.string() +
                                       "\n\nTo print on a printer instead, choose it in File, "
                                       "Printer Setup..."});
    EXPECT_TRUE(ui.boxes.empty()) << "said once";
}

}  // namespace
}  // namespace ov
