/*
 * Drives the scheduler's main window inside one test process and turns what its windows have
 * painted into strings that tests compare. SetUp installs the fixed clock and the listeners and
 * only then opens the window, and TearDown undoes this once the window is gone. Commands, clock
 * steps and day changes each run the message loop until it is idle, so the rows read afterwards
 * are finished paints. The readers take the text layer of a window and differ in how much position
 * they keep.
 */
#include "tests/shell/views_fixture.h"

#include "shell/mainwnd.h"
#include "shell/viewstate.h"
#include "tests/support/scheduler_window.h"
#include "tests/support/store_check.h"
#include "wsys/detail.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov::test {
namespace {

// The order is fixed: font, grey, inverted. Expected strings must keep to it, as in
// "[strike][inverted]". A run has one font, so strike and underline exclude each other.
std::string Marks(const wsys::TextRun& run) {
    std::string marks;
    if (run.font == wsys::FontStyle::Strike) marks += "[strike]";
    if (run.font == wsys::FontStyle::Underline) marks += "[underline]";
    if (run.grey) marks += "[grey]";
    if (run.inverted) marks += "[inverted]";
    return marks;
}

}  // namespace

void ViewsTest::SetUp() {
    EngineTest::SetUp();
    InstallClock(&clock);
    // The listeners capture this fixture, so TearDown has to remove them before the object goes.
    wsys::SetBeepListener([this] { ++beeps; });
    // The questions the shell asks in boxes of its own are recorded and answered as the core's.
    wsys::SetBoxResponder([this](const MessageBoxRequest& box) { return ui.ShowMessageBox(box); });
    main = OpenSchedulerWindow();
}

void ViewsTest::TearDown() {
    wsys::DestroyWindow(main);
    // The main window's end posts the quit message; the next test's loop must not meet it.
    for (wsys::Message message; wsys::GetMessage(message);) {
    }
    ResetView();
    wsys::SetBeepListener(nullptr);
    wsys::SetBoxResponder(nullptr);
    wsys::SetIdleHandler(nullptr);
    InstallClock(nullptr);
    EngineTest::TearDown();
}

// SendMessage runs the command before it returns; the paints it causes wait in the queue until the
// loop is run.
void ViewsTest::Send(Command command) {
    wsys::SendMessage(main, wsys::MessageKind::Command, CommandNumber(command),
                      static_cast<std::intptr_t>(wsys::Notify::Clicked));
    wsys::ProcessUntilIdle();
    EXPECT_EQ(CheckStore(), std::vector<std::string>{}) << "after " << CommandName(command);
}

void ViewsTest::SendWithDialog(Command command,
                               const std::function<void(wsys::WindowHandle)>& step) {
    // The loop may fall idle more than once while a dialog is open, and each time calls the step
    // again. A step that clicks must therefore count its calls, and must close the dialog in the
    // end.
    wsys::SetIdleHandler([&] {
        if (wsys::WindowHandle dialog = wsys::ActiveDialog(); dialog != 0) step(dialog);
    });
    Send(command);
    wsys::SetIdleHandler(nullptr);
}

void ViewsTest::SetNow(MinuteOfDay minute) {
    // Minutes of the day count from 1, hence the subtraction: 541 gives 9:00. The date stays
    // 7/20/2026.
    clock.Set(LocalTime{2026, 7, 20, (minute - 1) / 60, (minute - 1) % 60});
    MinuteRefresh(minute);
    wsys::ProcessUntilIdle();
}

void ViewsTest::Show(DayNumber day) {
    CurrentView().DisplayedDay = day;
    wsys::InvalidateWindow(main, true);
    wsys::ProcessUntilIdle();
}

LocalRef ViewsTest::Add(DayNumber day, const ActivitySpec& spec, MinuteOfDay begin) {
    // Zero can mean "not given" because midnight is minute 1.
    return Append(spec, day, begin != 0 ? begin : static_cast<MinuteOfDay>(spec.earliest));
}

std::vector<std::string> ViewsTest::EntryRows(int window) const {
    std::vector<std::string> rows = Texts(Window(window));
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
}

wsys::WindowHandle ViewsTest::Window(int index) const {
    return CurrentView().ScheduleWindows[static_cast<std::size_t>(index)];
}

// A row at y 16 with an inverted run at x 4 reads "16: 4:Plan[inverted]", so a comparison also
// notices text that only moved.
std::vector<std::string> ViewsTest::Rows(wsys::WindowHandle window) {
    std::vector<std::string> rows;
    for (const wsys::TextRow& row : wsys::detail::Find(window)->text.Rows()) {
        std::string text = std::to_string(row.y) + ":";
        for (const wsys::TextRun& run : row.runs)
            text += " " + std::to_string(run.x) + ":" + run.text + Marks(run);
        rows.push_back(text);
    }
    return rows;
}

std::vector<wsys::TextRun> ViewsTest::RunsAt(wsys::WindowHandle window, int y) {
    for (const wsys::TextRow& row : wsys::detail::Find(window)->text.Rows()) {
        if (row.y == y) return row.runs;
    }
    return {};
}

wsys::Rect ViewsTest::OuterRect(wsys::WindowHandle window) {
    return wsys::detail::Find(window)->rect;
}

std::vector<std::string> ViewsTest::Texts(wsys::WindowHandle window) {
    std::vector<std::string> rows;
    for (const wsys::TextRow& row : wsys::detail::Find(window)->text.Rows()) {
        std::string text;
        for (const wsys::TextRun& run : row.runs)
            text += (text.empty() ? "" : " | ") + run.text + Marks(run);
        rows.push_back(text);
    }
    return rows;
}

std::string ViewsTest::HeaderLine(wsys::WindowHandle window) {
    const std::vector<wsys::TextRow> rows = wsys::detail::Find(window)->text.Rows();
    return rows.empty() || rows[0].runs.empty() ? "" : rows[0].runs[0].text;
}

}  // namespace ov::test
