#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/datafile.h"
#include "datafile/filesearch.h"
#include "foundation/types.h"
#include "foundation/ui.h"

// `ov --agenda [DAY] [--days N]`: the schedules of N days from DAY printed as text, without the
// window system. Saves nothing.
namespace ov {

struct AgendaRequest {
    std::string day = "today";
    int days = 1;
};

// The agenda's boxes go to standard error with their default answers; what ends the program
// (a data file it cannot read) ends it with status 1, where the desktop program ends with 0.
class AgendaConsole : public UserInterface {
  public:
    BoxAnswer ShowMessageBox(const MessageBoxRequest& box) override;
    void Beep() override {}
    int ShowWaitCursor() override { return 0; }
    void RestoreCursor(int) override {}
    void EndProgram(int code) override;
};

// Reads the arguments after `option` (--agenda, or another command that takes the agenda's
// [DAY] [--days N]); false (with a usage line on `errors`) when they are wrong.
bool ParseAgendaArguments(const std::vector<std::string>& arguments, AgendaRequest& request,
                          std::FILE* errors, std::string_view option = "--agenda");
// Which days' activities a command that loads the schedules reads: all, or only those of the
// days it asks for (the others are counted, not made: pakload.h).
enum class DaysLoaded { All, Asked };
// Loads the data file for reading (the sample found by `locate` without it) and finds the
// request's first day; 0 when both went well, else the exit code.
int LoadSchedules(const AgendaRequest& request, DataFile& data, const FileLocator& locate,
                  DayNumber& first, std::FILE* errors, DaysLoaded loaded = DaysLoaded::All);
// The day's entry chain, retimed as the scheduler shows it. 0 when the day's schedule cannot be
// built because the store's memory is full: the day is named on `errors` then, and the command
// ends with kDayNotBuilt after the other days.
LocalRef ResolvedDay(DayNumber day, std::FILE* errors);
inline constexpr int kDayNotBuilt = 3;
// `code`, once what went to `out` is written; 1 (said on `errors`) when it could not be (a
// full disk): the file it went to is incomplete, which a script must not take for the whole.
int FinishOutput(std::FILE* out, std::FILE* errors, int code);
// Loads the data file and prints the days; returns the exit code.
int RunAgenda(const AgendaRequest& request, const FileLocator& locate, std::FILE* out,
              std::FILE* errors);

}  // namespace ov
