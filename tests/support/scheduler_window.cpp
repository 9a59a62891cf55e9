/*
 * Brings up the main window for tests: what the window needs is registered first, the view state
 * is set to today, and then the window is created, shown and its messages processed until none
 * wait.
 */
#include "tests/support/scheduler_window.h"

#include "foundation/today.h"
#include "resources/ov_resources.h"
#include "shell/mainwnd.h"
#include "shell/paint.h"
#include "shell/viewstate.h"
#include "shell/winds.h"
#include "wsys/menu.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov::test {

wsys::WindowHandle OpenSchedulerWindow() {
    InstallScheduleViews();
    wsys::SetTimerMode(wsys::TimerMode::Clock);
    RegisterSchedulerResources();
    wsys::RegisterClass(wsys::WindowClass{kMainClass, MainWindowProc});
    wsys::RegisterClass(wsys::WindowClass{kScheduleClass, ScheduleWindowProc});
    // The days are filled in after the reset, so that the reset cannot undo them.
    ResetView();
    CurrentView().DisplayedDay = Today;
    CurrentView().RefreshedDay = Today;  // the day the store was loaded for, as at the start
    wsys::CreateParams params;
    params.className = kMainClass;
    params.title = kMainTitle;
    params.menu = wsys::LoadMenu("OrvandelMenu");
    const wsys::WindowHandle main = wsys::CreateWindow(params);
    wsys::ShowWindow(main, wsys::ShowCommand::Show);
    wsys::ProcessUntilIdle();
    return main;
}

}  // namespace ov::test
