#include "shell/mainwnd.h"

#include <algorithm>
#include <optional>

#include "datafile/paksave.h"
#include "dialogs/defaults.h"
#include "engine/betasche.h"
#include "engine/sched.h"
#include "foundation/clock.h"
#include "foundation/dates.h"
#include "foundation/mem.h"
#include "foundation/report.h"
#include "foundation/text.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "shell/about.h"
#include "shell/actlist.h"
#include "shell/alarms.h"
#include "shell/calendar.h"
#include "shell/clockwork.h"
#include "shell/cmds.h"
#include "shell/desktopfile.h"
#include "shell/launch.h"
#include "shell/paint.h"
#include "shell/syncrun.h"
#include "shell/undo.h"
#include "shell/viewstate.h"
#include "shell/winds.h"
#include "store/records.h"
#include "store/state.h"
#include "wsys/menu.h"
#include "wsys/metrics.h"
#include "wsys/paint.h"
#include "wsys/placement.h"
#include "wsys/printsetup.h"
#include "wsys/queue.h"
#include "wsys/registry.h"
#include "wsys/window.h"

namespace ov {
namespace {

using wsys::Message;
using wsys::MessageKind;

constexpr std::size_t kMaxPrefix = 30;

void CheckViewItems(wsys::WindowHandle window) {
    ViewState& view = CurrentView();
    wsys::MenuHandle menu = wsys::GetMenu(window);
    if (view.ViewMode == ViewKind::NotChosen) view.ViewMode = ViewKind::Single;
    wsys::CheckMenuItem(menu, MenuItemOf(view.ViewMode), true);
    if (view.ScheduleCount == 0) view.ScheduleCount = 2;
    wsys::CheckMenuItem(menu, CommandNumber(ScheduleCountCommand(view.ScheduleCount)), true);
}

void OnCreate(wsys::WindowHandle window) {
    wsys::MenuHandle system = wsys::GetSystemMenu(window);
    wsys::AppendMenuItem(system, wsys::MenuSeparator());
    wsys::AppendMenuItem(system,
                         wsys::MenuItem("About", CommandNumber(Command::AboutFromSystemMenu)));
    CheckViewItems(window);
    ArmMinuteTimer(window);
}

// The clock's font: bold when the time fits the icon as it is drawn, centred at x = `centre`,
// else the normal weight. DejaVu Sans is wider for its height than the old clock font: where
// even the normal weight overflows, the font narrows until the time fits. Its height is a
// third of the clock, so that the three lines never overlap.
wsys::Font ClockFont(int width, int height, int centre, int iconWidth) {
    const int room = 2 * std::min(centre, iconWidth - centre);
    wsys::Font font;
    font.width = width / 5;
    font.height = height / 3;
    font.weight = 700;
    auto fits = [&] { return wsys::MeasureText(font, "12:22").width <= room; };
    if (!fits()) font.weight = 400;
    while (!fits() && font.width > 1)
        --font.width;
    return font;
}

// The clock of the minimised window: time, weekday and day of the month in three lines.
void PaintClock(wsys::PaintSurface& surface) {
    const int width = static_cast<int>(wsys::GetSystemMetric(wsys::Metric::IconWidth) * 1.1);
    const int height = static_cast<int>(wsys::GetSystemMetric(wsys::Metric::IconHeight) * 1.1);
    const wsys::Font font =
        ClockFont(width, height, width / 2, wsys::GetClientRect(surface.Window()).Width());

    surface.SetTextColor(wsys::GetSysColor(wsys::SystemColor::WindowText));
    surface.SetBkColor(wsys::GetSysColor(wsys::SystemColor::WindowBackground));
    wsys::BackgroundMode oldMode = surface.SetBkMode(wsys::BackgroundMode::Transparent);
    wsys::Font oldFont = surface.SelectFont(font);
    wsys::TextAlign oldAlign = surface.SetTextAlign(wsys::TextAlign::Centre);
    const int step = height / 3 + surface.GetTextMetrics().externalLeading;
    ClockFace face = ClockFaceText(ReadLocalTime());
    surface.TextOut(width / 2, 0, face.time);
    surface.TextOut(width / 2, step, face.weekday);
    surface.TextOut(width / 2, 2 * step, face.dayOfMonth);
    surface.SetTextAlign(oldAlign);
    surface.SelectFont(oldFont);
    surface.SetBkMode(oldMode);
}

void OnPaint(wsys::WindowHandle window) {
    wsys::PaintSurface surface = wsys::BeginPaint(window);
    const bool minimised = wsys::IsIconic(window);
    if (minimised) PaintClock(surface);
    wsys::EndPaint(surface);
    if (!minimised) BuildViews(window);
    wsys::SetWindowText(window, kMainTitle);
}

// Every orderly end saves, also when nothing changed.
void SaveAtTheEnd(ArchiveStep archive) {
    DesktopDataFile().RequestSave();
    SaveSequence(DesktopDataFile(), archive);
}

void OnClose(wsys::WindowHandle window) {
    if (FindWindowByTitlePrefix(window, "Orvandel Notebook")) {
        ShowInformation("Finish Notebook sessions before exiting Orvandel.");
        return;
    }
    SyncAtClose(window);
    // Closed, the program can undo nothing more: every completed day may be archived now.
    EndUndoHistory();
    SaveAtTheEnd(ArchiveStep::Offer);
    wsys::DestroyWindow(window);
}

// The session ends (logout, shutdown, a closed terminal): the program saves as on closing and
// ends, also from inside a dialog. A notebook cannot hold it up: the session ends it too, and
// no question may: the completed days are offered again at the next run's saves.
[[noreturn]] void OnEndSession(wsys::WindowHandle window) {
    SaveAtTheEnd(ArchiveStep::Postpone);
    wsys::KeepPlacement(window);
    EndProgram(0);
}

void OnTick(wsys::WindowHandle window) {
    if (wsys::IsIconic(window)) {
        wsys::InvalidateWindow(window, true);
        wsys::UpdateWindow(window);
    }
    wsys::KillTimer(window, kMinuteTimer);
    ArmMinuteTimer(window);
    // Past 31 December 2068 the clock reads no day: nothing may be shown or saved for it.
    if (ReadToday() == 0 && CheckSystemDate() == 0) EndProgram(0);
    const MinuteOfDay minute = ReadClockMinute();
    MinuteRefresh(minute);
    ScanAlarms(window, Today, minute, kBeginAlarms);
    ScanAlarms(window, Today, minute, kEndAlarms);
    SyncOnTick(window);
    if (DesktopDataFile().Changed())
        wsys::PostMessage(window, MessageKind::Command, CommandNumber(Command::Save));
}

void OnTimeChange(wsys::WindowHandle window) {
    if (CheckSystemDate() == 0) EndProgram(0);
    OnTick(window);
}

// The calendar's place: the right-hand quarter of the screen's upper third.
wsys::Rect ComputeCalendarRect() {
    const int screenWidth = wsys::GetSystemMetric(wsys::Metric::ScreenWidth);
    const int screenHeight = wsys::GetSystemMetric(wsys::Metric::ScreenHeight);
    int width = screenWidth * 3 / 13;
    const int minimum = wsys::GetSystemMetric(wsys::Metric::MinWindowWidth);
    if (width <= minimum) width = minimum;
    return wsys::Rect{screenWidth - width, 0, screenWidth, screenHeight * 3 / 9};
}

void ShowCalendar(wsys::WindowHandle window) {
    if (wsys::WindowHandle calendar = CalendarWindow(); calendar != 0) {
        wsys::FlashWindow(calendar);
        wsys::FlashWindow(calendar);
        return;
    }
    wsys::Rect& place = CurrentView().CalendarRect;
    if (place.IsEmpty()) place = ComputeCalendarRect();
    OpenCalendar(window, place);
}

// The defaults of new activities, kept in the assumptions record and saved with the data.
void EditDefaults(wsys::WindowHandle window) {
    std::uint8_t* assumptions = LocalBytes(Assumptions);
    const std::optional<ActivityDefaults> chosen = OpenDefaultsDialog(
        window,
        ActivityDefaults{Duration(assumptions), Earliest(assumptions), LatestEnd(assumptions)});
    if (!chosen) return;
    assumptions = LocalBytes(Assumptions);
    SetDuration(assumptions, static_cast<std::int16_t>(chosen->duration));
    SetEarliest(assumptions, chosen->earliest);
    SetLatestEnd(assumptions, chosen->latestEnd);
    NoteChange();
}

void OnInitMenu(wsys::WindowHandle window) {
    const wsys::MenuHandle menu = wsys::GetMenu(window);
    wsys::EnableMenuItem(menu, CommandNumber(Command::Undo), wsys::MenuBy::Command, CanUndo());
    wsys::EnableMenuItem(menu, CommandNumber(Command::Redo), wsys::MenuBy::Command, CanRedo());
}

std::intptr_t OnCommand(const Message& message) {
    const wsys::WindowHandle window = message.window;
    switch (static_cast<Command>(message.wParam)) {
        case Command::Save:
            DesktopDataFile().RequestSave();
            // Posted by a tick while a dialog or a box is open, the save leaves the archive to
            // a later one: the day the dialog shows must not be freed under it.
            SaveSequence(DesktopDataFile(),
                         wsys::InModalLoop() ? ArchiveStep::Postpone : ArchiveStep::Offer);
            return 0;
        case Command::Exit:
            wsys::PostMessage(window, MessageKind::Close);
            return 0;
        case Command::About:
            ShowAboutBox(window);
            return 0;
        case Command::HelpContents:
            ShowManual("ov.html");
            return 0;
        case Command::HelpKeys:
            ShowManual("ov-keys.html");
            return 0;
        case Command::Calendar:
            ShowCalendar(window);
            return 0;
        case Command::SetDefaults:
            EditDefaults(window);
            return 0;
        case Command::Notebook:
            StartNotebook();
            return 0;
        case Command::MinimizeAndSave:
            wsys::ShowWindow(window, wsys::ShowCommand::Minimize);
            SaveSequence(DesktopDataFile());
            return 0;
        case Command::PrinterSetup:
            wsys::RunPrinterSetup(window);
            return 0;
        case Command::Undo:
            Undo(window);
            return 0;
        case Command::Redo:
            Redo(window);
            return 0;
        default:
            return ScheduleCommand(message);
    }
}

}  // namespace

std::intptr_t MainWindowProc(const Message& message) {
    const wsys::WindowHandle window = message.window;
    switch (message.kind) {
        case MessageKind::Create:
            OnCreate(window);
            return 0;
        case MessageKind::Paint:
            OnPaint(window);
            return 0;
        case MessageKind::Close:
            OnClose(window);
            return 0;
        case MessageKind::EndSession:
            OnEndSession(window);
        case MessageKind::Destroy:
            wsys::KillTimer(window, kMinuteTimer);
            wsys::PostQuitMessage(0);
            return 0;
        case MessageKind::SysColorChange:
            wsys::InvalidateWindow(window, true);
            return 0;
        case MessageKind::TimeChange:
            OnTimeChange(window);
            return 0;
        case MessageKind::Timer:
            if (message.wParam == kMinuteTimer) OnTick(window);
            return 0;
        case MessageKind::Command: {
            // What a command changes in the store is a step that undo takes back.
            BeginCommand();
            const std::intptr_t result = OnCommand(message);
            EndCommand(static_cast<Command>(message.wParam));
            return result;
        }
        case MessageKind::InitMenu:
            OnInitMenu(window);
            return 0;
        case MessageKind::User:
            SyncCommandEnded(window, message.wParam);
            return 0;
        case MessageKind::SysCommand:
            if (static_cast<Command>(message.wParam) == Command::AboutFromSystemMenu) {
                ShowAboutBox(window);
                return 0;
            }
            return wsys::DefWindowProc(message);
        default:
            return wsys::DefWindowProc(message);
    }
}

int ArmMinuteTimer(wsys::WindowHandle window) {
    if (wsys::SetTimer(window, kMinuteTimer, MinuteTimerDelay(ReadLocalTime())) == 0) {
        ShowWarning("Windows is running too many clocks or timers!");
        return 0;
    }
    return 1;
}

bool FindWindowByTitlePrefix(wsys::WindowHandle start, const std::string& text) {
    const std::string prefix = text.substr(0, kMaxPrefix);
    auto matches = [&](const std::string& title) {
        return EqualNoCase(std::string_view(title).substr(0, prefix.size()), prefix) != 0;
    };
    for (wsys::WindowHandle window : wsys::GetTopLevelWindows()) {
        if (window != start && matches(wsys::GetWindowText(window))) return true;
    }
    const auto others = wsys::OtherProgramsWindows();
    return std::any_of(others.begin(), others.end(),
                       [&](const wsys::RegisteredWindow& w) { return matches(w.title); });
}

void MinuteRefresh(MinuteOfDay minute) {
    ViewState& view = CurrentView();
    Today = ReadToday();
    CurrentMinute = minute;
    // Every header counts its day from today: a new day (midnight, or a clock set to another
    // date) redraws all of them.
    if (Today != view.RefreshedDay) {
        RepaintActivityRows(0, 0);
        if (CalendarWindow() != 0) wsys::InvalidateWindow(CalendarWindow(), true);
    }
    // A clock set back makes past days, which may keep an older rule's occurrences, days from
    // today on again.
    if (Today < view.RefreshedDay) {
        Status mended = 0;
        BringDaysToTheirRules(Today, static_cast<DayNumber>(view.RefreshedDay - 1), mended);
    }
    view.RefreshedDay = Today;
    if (view.ViewMode == ViewKind::List) {
        SetListTitle(Today, CurrentMinute);
    } else {
        SetSchedulesTitle(Today, CurrentMinute);
    }
    Status status = 0;
    LocalRef today = DayEntryChain(Today, status);
    if (today == 0) return;
    RetimeDay(today);
    RefreshToday();
}

}  // namespace ov
