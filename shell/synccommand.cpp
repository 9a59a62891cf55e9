/*
 * Does one sync from start to end and reports it by exit code: 2 when the settings are unusable, 1
 * when the data file is taken or a step fails, 0 when all went through. The command runs first to
 * fetch, then the data file is loaded, SyncFolder syncs it with the folder and saves through the
 * function given to it, and the command runs again only if the folder has something to send.
 */
#include "shell/synccommand.h"

#include "datafile/identfile.h"
#include "datafile/paksave.h"
#include "exchange/localzone.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/today.h"
#include "shell/icscommands.h"
#include "shell/schedulerfiles.h"
#include "sync/command.h"
#include "sync/settings.h"
#include "sync/syncpass.h"
#include "wsys/profile.h"

namespace ov {
namespace {

// Runs the sync command, when there is one; false after saying why it failed.
bool RunSyncCommand(const SyncSettings& settings, const char* then, std::FILE* errors) {
    // No command counts as success: the folder is then synced by itself.
    if (settings.command.empty()) return true;
    const CommandResult result = RunCommand(settings.command);
    if (result.kind == CommandResult::Kind::Succeeded) return true;
    std::fprintf(errors, "ov: the sync failed: %s; %s\n",
                 DescribeCommandFailure(settings.command, result).c_str(), then);
    return false;
}

}  // namespace

int RunSync(const FileLocator& locate, std::FILE* out, std::FILE* errors) {
    Today = ReadToday();
    CurrentMinute = ReadClockMinute();
    const SettingsRead read = ReadSyncSettings();
    if (read.problem) {
        std::fprintf(errors, "ov: %s\n", PrintableText(*read.problem).c_str());
        return 2;
    }
    const SyncSettings& settings = read.settings;
    if (settings.vdir.empty()) {
        std::fprintf(errors,
                     "ov: no calendar folder is set up to sync with: give it as vdir= in the "
                     "[sync] section of %s (the README shows how)\n",
                     PrintableText(wsys::ProfilePath()).c_str());
        return 2;
    }
    DataFile data = LocateDataFile(locate);
    // Held until this process ends, so that no desktop program starts on the data meanwhile.
    if (!ClaimDataFile(data)) {
        std::fprintf(errors,
                     "ov: Orvandel is running on %s and syncs it itself. Nothing was synced\n",
                     PrintableText(data.Path()).c_str());
        return 1;
    }
    // Runs before the load, so a failed fetch ends the run with the store still untouched.
    if (!RunSyncCommand(settings, "nothing was changed", errors)) return 1;
    if (!LoadDataFileToChange(data, locate, errors)) return 1;
    ReadIdentityFile(data);
    SyncRequest request;
    request.folder = settings.vdir;
    request.data = &data;
    request.now = MomentOfLocal(Today, CurrentMinute);
    // With the store unchanged only the identity file is written; the data file's save counts as
    // done only when it returns 1.
    request.save = [&data](bool storeChanged) {
        return storeChanged ? WriteDataFile(data) == 1 : WriteIdentityFile(data);
    };
    const SyncOutcome outcome = SyncFolder(request);
    for (const std::string& note : outcome.notes)
        std::fprintf(errors, "ov: %s\n", note.c_str());
    if (outcome.failure) {
        std::fprintf(errors, "ov: the sync stopped: %s; the next sync takes it up again\n",
                     outcome.failure->c_str());
        return 1;
    }
    // With 3 from the server, 0 to it and 0 conflicts there is nothing to send and the command is
    // not run again; one conflict is enough to run it.
    const bool folderChanged = outcome.counts.toServer + outcome.counts.conflicts > 0;
    if (folderChanged &&
        !RunSyncCommand(settings, "the changes wait in the calendar folder for the next sync",
                        errors))
        return 1;
    std::fprintf(out, "%s\n", CountsText(outcome.counts).c_str());
    return 0;
}

}  // namespace ov
