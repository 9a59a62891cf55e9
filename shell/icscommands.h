#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "datafile/filesearch.h"
#include "shell/agenda.h"

// `ov --export-ics [DAY] [--days N]` and `ov --import-ics FILE`: the schedules as an iCalendar
// file, and the events of an iCalendar file added to the data file, without the window system.
namespace ov {

inline constexpr int kExportDays = 30;

// The data file, loaded for a program that changes it (under its lock); where there is none, a
// new, empty one. Only the backup there is no place to start a new one: the scheduler's next
// save would turn the new file into the backup, and the data of the old one would be in neither
// file. False (after saying why) when there is nothing to change.
bool LoadDataFileToChange(DataFile& data, const FileLocator& files, std::FILE* errors);

// Prints the calendar of the request's days on `out`, every event as it stands; those that do
// not fit their schedules are marked tentative and counted on `errors`. Saves no data (new
// UIDs go into their file beside the data file). Returns the exit code.
int RunExportIcs(const AgendaRequest& request, const FileLocator& locate, std::FILE* out,
                 std::FILE* errors);

// Adds the events of the file named by the one argument to the data file of `directory`, all
// or nothing, updating those it brought before, and reports what it imported, updated, found
// unchanged and left out. Returns the exit code.
int RunImportIcs(const std::vector<std::string>& arguments, const std::string& directory,
                 std::FILE* out, std::FILE* errors);

}  // namespace ov
