#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "datafile/filesearch.h"
#include "shell/agenda.h"

// `ov --export-ics [DAY] [--days N]` and `ov --import-ics FILE`: the schedules as an iCalendar
// file, and the events of an iCalendar file added to the data file, without the window system.
namespace ov {

inline constexpr int kExportDays = 30;

// Prints the calendar of the request's days on `out`; the events that do not fit their
// schedules are left out and counted on `errors`. Saves nothing. Returns the exit code.
int RunExportIcs(const AgendaRequest& request, const FileLocator& locate, std::FILE* out,
                 std::FILE* errors);

// Adds the events of the file named by the one argument to the data file of `directory`, all
// or nothing, and reports what it imported and what it left out. Returns the exit code.
int RunImportIcs(const std::vector<std::string>& arguments, const std::string& directory,
                 std::FILE* out, std::FILE* errors);

}  // namespace ov
