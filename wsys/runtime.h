#pragma once

#include <string>

// The user's runtime directory, where the instance locks and the window registry live:
// $ORVANDEL_RUNTIME_DIR, else $XDG_RUNTIME_DIR, else /tmp/orvandel-<uid> (made with mode 0700).
namespace wsys {

std::string RuntimeDirectory();
// Overrides the directory for the rest of the run (empty: back to the environment).
void SetRuntimeDirectory(const std::string& path);

}  // namespace wsys
