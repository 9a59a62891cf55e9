/*
 * Syncs the data file with the calendar folder while the desktop program runs, waiting for the
 * command only at the close. One static DesktopSync holds the phase: BeginSync starts the command
 * (Fetching), its end leads to the pass over the folder, and a folder with changes starts the
 * command once more (Sending) before the phase is Idle again. Without a command only the pass is
 * done. StartSyncing must come first, as it reads the settings; SyncOnTick, SyncCommandEnded and
 * SyncAtClose then move the phase on.
 */
#include "shell/syncrun.h"

#include <optional>
#include <string>

#include "datafile/identfile.h"
#include "datafile/paksave.h"
#include "exchange/localzone.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "shell/desktopfile.h"
#include "shell/paint.h"
#include "shell/undo.h"
#include "sync/command.h"
#include "sync/settings.h"
#include "sync/syncpass.h"
#include "wsys/paint.h"
#include "wsys/process.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace ov {
namespace {

// How long the close waits for the sync command; one still running then is ended with the
// program (the next sync takes up its work).
constexpr int kCloseWait = 60 * 1000;

// WaitingForDialog means the pass is due: it is held back while a modal loop runs, so that the
// store does not change under an open dialog, and a later SyncOnTick takes it up.
enum class Phase { Idle, Fetching, WaitingForDialog, Sending };

struct DesktopSync {
    SyncSettings settings;
    Phase phase = Phase::Idle;
    unsigned process = 0;
    int minutes = 0;  // since the last sync began
    // Keeps a lasting failure to one warning; a folder pass without failure clears it.
    bool failureSaid = false;
};

DesktopSync& State() {
    static DesktopSync state;
    return state;
}

bool Configured() {
    return !State().settings.vdir.empty();
}

void Failed(const std::string& why) {
    DesktopSync& sync = State();
    sync.phase = Phase::Idle;
    if (sync.failureSaid) return;
    sync.failureSaid = true;
    ShowWarning("The calendar sync failed: " + why + ".\nIt is tried again in " +
                std::to_string(sync.settings.interval) + " minutes.");
}

std::string WhyCommandFailed(const wsys::ProcessEnd& end) {
    CommandResult result;
    result.output = end.output;
    result.code = end.exitCode;
    if (!end.started) {
        result.kind = CommandResult::Kind::NotStarted;
        result.code = end.error;
    } else if (end.crashed) {
        result.kind = CommandResult::Kind::Killed;
    } else if (end.exitCode != 0) {
        result.kind = CommandResult::Kind::Failed;
    }
    return result.kind == CommandResult::Kind::Succeeded
               ? std::string()
               : DescribeCommandFailure(State().settings.command, result);
}

// The store is saved at once after it took the folder's changes, which count as one change.
bool SaveTaken(bool storeChanged) {
    DataFile& data = DesktopDataFile();
    if (!storeChanged) return WriteIdentityFile(data);
    NoteChange();
    return SaveSequence(data, ArchiveStep::Postpone) == 1 && !data.Changed();
}

// Reads and writes the folder; true when the command is to carry the folder's changes on. What
// the store took from the folder is one step that undo takes back.
bool PassOverFolder(wsys::WindowHandle window) {
    DesktopSync& sync = State();
    SyncRequest request;
    request.folder = sync.settings.vdir;
    request.data = &DesktopDataFile();
    request.now = MomentOfLocal(Today, CurrentMinute);
    request.save = SaveTaken;
    BeginCommand();
    const SyncOutcome outcome = SyncFolder(request);
    // Closed before the outcome is looked at, so a failed pass also ends its undo step, and what
    // it had already taken into the store is repainted below.
    EndCommand(Command::SyncWithServer);
    if (outcome.storeChanged) {
        RepaintActivityRows(0, 0);
        wsys::InvalidateWindow(window, true);
    }
    if (outcome.failure) {
        Failed(*outcome.failure);
        return false;
    }
    sync.failureSaid = false;
    return outcome.counts.toServer + outcome.counts.conflicts > 0;
}

void PassAndSend(wsys::WindowHandle window) {
    DesktopSync& sync = State();
    // Idle is where this ends unless the command is started below; a failed pass, nothing to send
    // or no command leaves it so.
    sync.phase = Phase::Idle;
    if (!PassOverFolder(window) || sync.settings.command.empty()) return;
    sync.process = wsys::StartProcess(sync.settings.command, window);
    sync.phase = Phase::Sending;
}

void BeginSync(wsys::WindowHandle window) {
    DesktopSync& sync = State();
    if (!Configured() || sync.phase != Phase::Idle) return;
    sync.minutes = 0;
    if (sync.settings.command.empty()) {
        sync.phase = Phase::WaitingForDialog;
        if (!wsys::InModalLoop()) PassAndSend(window);
        return;
    }
    sync.process = wsys::StartProcess(sync.settings.command, window);
    sync.phase = Phase::Fetching;
}

}  // namespace

void StartSyncing(wsys::WindowHandle window) {
    const SettingsRead read = ReadSyncSettings();
    State().settings = read.settings;
    if (read.problem) {
        // An empty vdir makes Configured() false, so the tick and the close then do nothing.
        State().settings.vdir.clear();
        ShowWarning("The calendar sync is not set up right: " + *read.problem);
        return;
    }
    BeginSync(window);
}

void SyncOnTick(wsys::WindowHandle window) {
    DesktopSync& sync = State();
    if (!Configured()) return;
    if (sync.phase == Phase::WaitingForDialog && !wsys::InModalLoop()) return PassAndSend(window);
    // A BeginSync that finds a sync under way leaves the count alone: with interval 15 and a sync
    // still busy at tick 15, tick 16 tries again.
    if (++sync.minutes >= sync.settings.interval) BeginSync(window);
}

void SyncCommandEnded(wsys::WindowHandle window, std::intptr_t process) {
    DesktopSync& sync = State();
    const std::optional<wsys::ProcessEnd> end =
        wsys::TakeProcessEnd(static_cast<unsigned>(process));
    // The end is taken above even when it belongs to another process; only the one started last
    // may move the phase.
    if (!end || static_cast<unsigned>(process) != sync.process) return;
    const std::string why = WhyCommandFailed(*end);
    if (!why.empty()) return Failed(why);
    if (sync.phase == Phase::Sending) {
        sync.phase = Phase::Idle;
        return;
    }
    sync.phase = Phase::WaitingForDialog;
    if (!wsys::InModalLoop()) PassAndSend(window);
}

void SyncAtClose(wsys::WindowHandle window) {
    DesktopSync& sync = State();
    if (!Configured()) return;
    if (sync.phase == Phase::Fetching || sync.phase == Phase::Sending) {
        wsys::WaitForProcess(sync.process, kCloseWait);
        // Lets waiting messages through, so that SyncCommandEnded can move the phase on before it
        // is looked at below.
        wsys::ProcessUntilIdle();
    }
    if (sync.phase == Phase::WaitingForDialog) PassAndSend(window);
    if (sync.phase == Phase::Idle) BeginSync(window);
    // The rest of this sync, its command waited for.
    for (int round = 0; round < 3 && sync.phase != Phase::Idle; ++round) {
        // With a command the three rounds are just enough: the first sees the fetch end, the
        // second makes the pass, the third sees the sending end. The pass does not ask for an open
        // dialog here, unlike on a tick.
        if (sync.phase == Phase::WaitingForDialog) {
            PassAndSend(window);
            continue;
        }
        if (!wsys::WaitForProcess(sync.process, kCloseWait)) return;
        if (std::optional<wsys::ProcessEnd> end = wsys::TakeProcessEnd(sync.process)) {
            const std::string why = WhyCommandFailed(*end);
            if (!why.empty()) return Failed(why);
            sync.phase = sync.phase == Phase::Sending ? Phase::Idle : Phase::WaitingForDialog;
        }
    }
}

}  // namespace ov
