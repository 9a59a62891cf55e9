#pragma once

#include <string>
#include <string_view>

// The window system's start: the Qt application object, made once for the process, and the
// name under which the program shows itself; the desktop session's end.
namespace wsys {

// `title` is the title of dialogs whose template has no caption ("Orvandel"); `desktopEntry`
// names the desktop file the program's windows belong to ("orvandel"), so that task bars show
// them under its name and icon.
void SetProgramName(std::string_view title, std::string_view desktopEntry);
const std::string& ProgramTitle();

// Creates the application when there is none yet (tests make their own). When no display can
// be opened, prints `noDisplay` as one line on standard error and ends the process with status
// 1, instead of the window system's own abort. When the desktop session asks to end, every
// top-level window gets QueryEndSession and one can refuse.
void InitializeWindowSystem(int& argc, char** argv, std::string_view noDisplay);

// Asks every top-level window whether the session may end; false when one refuses.
bool QueryEndSession();

}  // namespace wsys
