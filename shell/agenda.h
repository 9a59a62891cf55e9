#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "datafile/pakload.h"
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

// Reads the arguments after --agenda; false (with a usage line on `errors`) when they are wrong.
bool ParseAgendaArguments(const std::vector<std::string>& arguments, AgendaRequest& request,
                          std::FILE* errors);
// The exit code when a day's schedule could not be built (the other days are printed).
inline constexpr int kDayNotBuilt = 3;
// Loads the data file and prints the days; returns the exit code.
int RunAgenda(const AgendaRequest& request, const FileLocator& locate, std::FILE* out,
              std::FILE* errors);

}  // namespace ov
