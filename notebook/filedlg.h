#pragma once

#include <optional>
#include <string>

// The file dialogs. The open dialog lists the files of the current directory that match a
// spec (*.NBK to begin with) with its subdirectories; choosing a directory moves there, as
// typing a directory or a spec does. Both return a name as the user typed it (Windows-1252),
// completed and with its file name upper-cased.
namespace ovnb {

// The open dialog: template 1 for Open, 6 for Merge and the imports, captioned with `caption`
// when one is given (what an import reads); nothing when cancelled.
std::optional<std::string> RunOpenDialog(const char* templateName, const std::string& caption = {});
// The save dialog, showing the open notebook's name; nothing when cancelled.
std::optional<std::string> RunSaveDialog();

}  // namespace ovnb
