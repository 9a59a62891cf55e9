#pragma once

#include <string>

// The user's runtime directory, where the instance locks and the window registry live:
// $ORVANDEL_RUNTIME_DIR, else $XDG_RUNTIME_DIR, else "orvandel-<uid>" in $TMPDIR (or /tmp),
// made with mode 0700 and used only while it is a directory of this user that no one else may
// enter. Empty when there is none: the programs then do without.
namespace wsys {

std::string RuntimeDirectory();
// Overrides the directory for the rest of the run (empty: back to the environment).
void SetRuntimeDirectory(const std::string& path);

}  // namespace wsys
