/*
 * Brings the desktop program up and runs it until it quits. RunScheduler claims the single
 * instance and then the data file, registers resources and window classes, connects engine and
 * views, and only then loads the data; the window, the alarm scans and the sync follow. A refused
 * claim, a failed load or a missing window ends the run before the message loop. The data file
 * object, Today, CurrentMinute and the current view are shared with other parts of the shell, so
 * InitialiseData fills them before the main window exists.
 */
#include "shell/startup.h"

#include "datafile/identfile.h"
#include "datafile/pakload.h"
#include "engine/betasche.h"
#include "foundation/dates.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "resources/ov_resources.h"
#include "shell/alarms.h"
#include "shell/clockwork.h"
#include "shell/desktopfile.h"
#include "shell/mainwnd.h"
#include "shell/paint.h"
#include "shell/schedulerfiles.h"
#include "shell/syncrun.h"
#include "shell/undo.h"
#include "shell/viewstate.h"
#include "shell/winds.h"
#include "store/state.h"
#include "store/term.h"
#include "wsys/accel.h"
#include "wsys/instance.h"
#include "wsys/menu.h"
#include "wsys/paint.h"
#include "wsys/placement.h"
#include "wsys/queue.h"
#include "wsys/signals.h"
#include "wsys/window.h"

namespace ov {
namespace {

// Refused ends the program without a further message from here; OutOfMemory goes through Failed,
// which shows one.
enum class DataResult { Ready, OutOfMemory, Refused };

void RegisterClasses() {
    wsys::RegisterClass(wsys::WindowClass{kMainClass, MainWindowProc});
    wsys::RegisterClass(wsys::WindowClass{kScheduleClass, ScheduleWindowProc});
}

// A data file whose earliest day with entries lies before today opens on that day and today.
void ChooseOpeningView() {
    if (TermCount() == 0 || HeaderFirstSaveDay() == 0) return;
    DayNumber first = FirstDayWithEntries();
    // With first 100 and Today 105 the slots take 100 and 105 and day 100 is the displayed one;
    // with first 105 the view stays as it was.
    if (first >= Today) return;
    ViewState& view = CurrentView();
    view.ScheduleCount = 2;
    view.DaySet.slots[0].day = first;
    view.DaySet.slots[1].day = Today;
    view.DisplayedDay = first;
    view.ViewMode = ViewKind::Multiple;
}

DataResult InitialiseData(DataFile& data, const FileLocator& files) {
    Status status = 0;
    if (InitialiseStore(status) == 0) return DataResult::OutOfMemory;
    Today = ReadToday();
    CurrentMinute = ReadClockMinute();
    if (LoadDataFile(data, files, status) == 0) {
        // A load that returns 0 with status 0 does not stop start-up: the default assumptions are
        // set and the program goes on. A non-zero status ends it.
        if (status != 0) return DataResult::OutOfMemory;
        SetDefaultAssumptions();
    }
    // The UIDs that the calendar exchange names the activities by stay theirs across the saves.
    if (ReadIdentityFile(data)) WriteIdentityFile(data);
    StartUndoHistory(data);
    // The days were loaded for this day: a clock set back from it is met at the next minute.
    CurrentView().RefreshedDay = Today;
    // Read again, since midnight may have passed during the load: loaded on day 100 and now 101,
    // RefreshedDay stays 100 while the displayed day becomes 101.
    Today = ReadToday();
    CurrentView().DisplayedDay = Today;
    if (CheckSystemDate() == 0) return DataResult::Refused;
    ChooseOpeningView();
    return DataResult::Ready;
}

int RunMessageLoop(wsys::WindowHandle mainWindow, wsys::AccelHandle accelerators) {
    wsys::Message message;
    while (wsys::GetMessage(message)) {
        // A key that matches an accelerator is used up here; dispatching it too would also hand it
        // to the window as a plain key.
        if (!wsys::TranslateAccelerator(mainWindow, accelerators, message)) {
            wsys::TranslateMessage(message);
            wsys::DispatchMessage(message);
        }
    }
    return static_cast<int>(message.wParam);
}

// One program at a time on a data file, also from sessions that do not share this one's
// runtime directory and through links from other directories: a second one would overwrite
// the first one's changes.
bool ClaimData(const DataFile& data) {
    if (ClaimDataFile(data)) return true;
    ShowWarning("Orvandel is already running on " + data.Path() + " in another session.");
    return false;
}

enum class Failure { OutOfMemory, Other };

int Failed(Failure failure) {
    if (failure == Failure::OutOfMemory) {
        ShowInformation("Not Enough Memory to Initialize Orvandel");
    } else {
        ShowWarning("Unable to run Orvandel.");
    }
    return 0;
}

}  // namespace

int RunScheduler(int, char**) {
    if (!wsys::ClaimSingleInstance("ov")) {
        ShowWarning("Orvandel is already running in another window.");
        return 0;
    }
    const FileLocator files = SchedulerFiles();
    DataFile& data = DesktopDataFile();
    // Assigned into the shared object, so that whoever asks DesktopDataFile() later, such as the
    // sync, works on the file claimed next.
    data = LocateDataFile(files);
    if (!ClaimData(data)) return 0;
    RegisterSchedulerResources();
    RegisterClasses();
    ConnectEngine();
    InstallScheduleViews();
    switch (InitialiseData(data, files)) {
        case DataResult::Refused:
            return 0;
        case DataResult::OutOfMemory:
            return Failed(Failure::OutOfMemory);
        case DataResult::Ready:
            break;
    }

    wsys::AccelHandle accelerators = wsys::LoadAccelerators("OVAccelerators");
    wsys::CreateParams params;
    params.className = kMainClass;
    params.title = kMainTitle;
    params.rect = wsys::Rect{wsys::kUseDefault, 0, wsys::kUseDefault, wsys::kUseDefault};
    params.menu = wsys::LoadMenu("OrvandelMenu");
    const wsys::WindowHandle mainWindow = wsys::CreateWindow(params);
    if (mainWindow == 0) {
        ShowWarning("Main Window could not be created.");
        return Failed(Failure::Other);
    }
    wsys::SetWindowText(mainWindow, kMainTitle);
    wsys::RememberPlacement(mainWindow, kMainTitle);
    wsys::PostEndSignalsTo(mainWindow);

    ScanAlarms(mainWindow, Today, CurrentMinute, kBeginAlarms);
    ScanAlarms(mainWindow, Today, CurrentMinute, kEndAlarms);
    wsys::ShowWindow(mainWindow, wsys::ShowCommand::Show);
    wsys::UpdateWindow(mainWindow);
    // Comes last because, with no sync command set, it can make a whole pass at once, which
    // changes the store, repaints the views and needs the window.
    StartSyncing(mainWindow);
    return RunMessageLoop(mainWindow, accelerators);
}

}  // namespace ov
