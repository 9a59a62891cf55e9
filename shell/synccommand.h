#pragma once

#include <cstdio>

#include "datafile/filesearch.h"

// `ov --sync`: one sync of the data file with the calendar folder of the profile's [sync]
// section and, through its command, with the calendar server, without the window system.
namespace ov {

// Prints what it did ("3 from the server, 1 to it, 0 conflicts") on `out`, and why it failed
// or what it left alone on `errors`. Refused while the desktop program runs on the data file
// (it syncs itself). Returns the exit code.
int RunSync(const FileLocator& locate, std::FILE* out, std::FILE* errors);

}  // namespace ov
