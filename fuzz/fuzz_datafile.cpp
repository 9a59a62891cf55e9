// Feeds arbitrary bytes to the data file loader, as a data file and as a sample file. Every
// input must end in a loaded store or in a message (with the program's end caught here),
// never in a crash. A store that loads must keep every invariant of the store, must stand what
// the program does with it next (the consistency checks, retiming every day twice with the
// second retime finding nothing to change, today's occurrences, the rows' texts) without an
// internal error, must be shown in the views on the offscreen platform with every window's
// paints coming to an end, and must write a file that loads again; from then on writing and
// loading reach a fixed point (task identifiers are handles, so the first write may number the
// tasks differently).

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "engine/rowtext.h"
#include "engine/sched.h"
#include "foundation/clock.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "fuzz/fuzz_ui.h"
#include "resources/commands.h"
#include "resources/ov_resources.h"
#include "shell/mainwnd.h"
#include "shell/paint.h"
#include "shell/viewstate.h"
#include "shell/winds.h"
#include "store/actchain.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/xlist.h"
#include "tests/support/store_check.h"
#include "wsys/application.h"
#include "wsys/dialog.h"
#include "wsys/menu.h"
#include "wsys/msgbox.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace {

using ov::fuzz::FuzzInterface;
using ov::fuzz::ProgramEnded;

// Counts the repaints that the store asks of the views.
class CountingViews : public ov::ViewHooks {
  public:
    void RepaintActivityRows(ov::Handle, ov::DayNumber) override { ++repaints; }
    bool IsDayShown(ov::DayNumber) override { return false; }
    void ActivityListLinkRemoved(ov::LocalRef) override {}
    int repaints = 0;
};

// Once retimed, a day stays as it is until something changes: a retime that found a begin to
// change again would have its rows redrawn at every paint, for ever.
void RetimeTwice(ov::LocalRef entryChain) {
    ov::RetimeDay(entryChain);
    CountingViews counting;
    ov::InstallViewHooks(&counting);
    ov::RetimeDay(entryChain);
    ov::InstallScheduleViews();
    if (counting.repaints != 0) std::abort();
}

// What the program does with a loaded store before and around its first save.
void UseTheStore() {
    ov::ValidateTermChainOrder();
    for (ov::LocalRef link = ov::LinkNext(ov::TaskChain); link != 0; link = ov::LinkNext(link)) {
        ov::Handle task = ov::LinkItem(link);
        ov::OccursOn(task, ov::Today);
        ov::Handle rule = ov::TaskRef(ov::GlobalLock(task));
        ov::GlobalUnlock(task);
        ov::LocalRef exceptions = ov::RuleExceptions(ov::GlobalLock(rule));
        ov::GlobalUnlock(rule);
        if (exceptions != 0) ov::ValidateExceptionListOrder(exceptions);
    }
    for (ov::LocalRef link = ov::LinkNext(ov::TermChain); link != 0; link = ov::LinkNext(link))
        RetimeTwice(ov::TermEntries(ov::LinkItem(link)));
    ov::Status status = 0;
    ov::FindOrCreateTerm(ov::Today, status);
}

// ---- The views, as the program shows them ----

// Far more than any view's paints take: a queue still busy after them never settles.
constexpr unsigned kMessagesPerCommand = 20000;

// The dialog that was given OK last: it gets Cancel when it stays open.
wsys::WindowHandle answeredDialog = 0;

void Settle() {
    if (!wsys::ProcessUntilIdleWithin(kMessagesPerCommand)) std::abort();
}

// The main window lives through the whole run, as in the program; each store loaded is shown
// in it anew.
wsys::WindowHandle mainWindow = 0;

void CreateMainWindow() {
    wsys::CreateParams params;
    params.className = ov::kMainClass;
    params.title = ov::kMainTitle;
    params.menu = wsys::LoadMenu("OrvandelMenu");
    mainWindow = wsys::CreateWindow(params);
    wsys::ShowWindow(mainWindow, wsys::ShowCommand::Show);
}

void StartViews() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_datafile";
    static char* argv[] = {name, nullptr};
    wsys::InitializeWindowSystem(argc, argv, "fuzz_datafile: no offscreen platform");
    static ov::FixedClock clock(ov::LocalTime{2026, 7, 20, 12, 0});
    ov::InstallClock(&clock);
    wsys::SetTimerMode(wsys::TimerMode::Clock);
    wsys::SetBoxResponder([](const ov::MessageBoxRequest& box) { return ov::DefaultAnswer(box); });
    wsys::SetBeepListener([] {});
    // A dialog gets OK, and Cancel when it refuses OK.
    wsys::SetIdleHandler([] {
        wsys::WindowHandle dialog = wsys::ActiveDialog();
        if (dialog == 0) return;
        wsys::SendMessage(dialog, wsys::MessageKind::Command, dialog == answeredDialog ? 2 : 1,
                          static_cast<std::intptr_t>(wsys::Notify::Clicked));
        answeredDialog = dialog;
    });
    ov::RegisterSchedulerResources();
    wsys::RegisterClass(wsys::WindowClass{ov::kMainClass, ov::MainWindowProc});
    wsys::RegisterClass(wsys::WindowClass{ov::kScheduleClass, ov::ScheduleWindowProc});
    ov::InstallScheduleViews();
    CreateMainWindow();
}

// Every day's rows and every list row as text, as the views, printing and the agenda have them.
void FormatEveryRow() {
    for (ov::LocalRef link = ov::LinkNext(ov::TermChain); link != 0; link = ov::LinkNext(link)) {
        ov::LocalRef term = ov::LinkItem(link);
        ov::DayHeaderText(ov::TermDay(term), term, ov::DateStyle::Short);
        ov::DayRowFormatter formatter;
        for (ov::LocalRef entry = ov::LinkNext(ov::TermEntries(term)); entry != 0;
             entry = ov::LinkNext(entry))
            formatter.Format(entry);
    }
    for (ov::LocalRef link = ov::LinkNext(ov::ActivityList()); link != 0; link = ov::LinkNext(link))
        ov::ListRowText(link);
}

// The loaded store in the views, from its first day with entries: the single view, two days
// side by side and then twice the same day (the second window a day back), seven days, the
// list and the week (through its dialog).
void ShowEveryView() {
    using ov::Command;
    ov::CurrentView().DisplayedDay = ov::TermCount() != 0 ? ov::FirstDayWithEntries() : ov::Today;
    for (Command command : {Command::SingleSchedule, Command::MultipleSchedules,
                            Command::NextSchedule, Command::PriorDay, Command::SevenSchedules,
                            Command::ActivitiesList, Command::WeekAtAGlance}) {
        answeredDialog = 0;
        wsys::SendMessage(mainWindow, wsys::MessageKind::Command, ov::CommandNumber(command),
                          static_cast<std::intptr_t>(wsys::Notify::Clicked));
        Settle();
    }
}

enum class Views { Shown, Skipped };

// Loads the image into a fresh store; the written image of what was loaded, or nothing.
std::vector<std::uint8_t> LoadAndWrite(std::span<const std::uint8_t> bytes, bool sample,
                                       Views views) {
    ov::ResetStore();
    ov::Status status = 0;
    ov::InitialiseStore(status);
    try {
        if (ov::LoadDataImage(bytes, sample, status) != 1) return {};
    } catch (const ProgramEnded&) {
        return {};
    }
    if (!ov::test::CheckStore().empty()) std::abort();
    try {
        ov::StampHeader();
        std::vector<std::uint8_t> written = ov::DataFileImage();
        UseTheStore();
        FormatEveryRow();
        if (views == Views::Shown) ShowEveryView();
        return written;
    } catch (const ProgramEnded&) {
        std::abort();  // a loaded store that the program cannot work with
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInterface ui;
    static const bool connected = [] {
        StartViews();
        ov::InstallUserInterface(&ui);
        ov::ConnectEngine();
        return true;
    }();
    (void)connected;
    ov::Today = 17003;
    ov::CurrentMinute = 721;
    std::span<const std::uint8_t> input(data, size);
    // The views are slow to build: each store is shown once, not again when it is read back.
    for (bool sample : {false, true}) {
        std::vector<std::uint8_t> written = LoadAndWrite(input, sample, Views::Shown);
        if (written.empty()) continue;
        std::vector<std::uint8_t> reloaded = LoadAndWrite(written, false, Views::Skipped);
        if (reloaded.empty() || LoadAndWrite(reloaded, false, Views::Skipped) != reloaded)
            std::abort();
    }
    ov::ResetStore();
    return 0;
}
