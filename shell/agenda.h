#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "datafile/pakload.h"

// `ov --agenda [DAY] [--days N]`: the schedules of N days from DAY printed as text, without the
// window system. Saves nothing.
namespace ov {

struct AgendaRequest {
    std::string day = "today";
    int days = 1;
};

// Reads the arguments after --agenda; false (with a usage line on `errors`) when they are wrong.
bool ParseAgendaArguments(const std::vector<std::string>& arguments, AgendaRequest& request,
                          std::FILE* errors);
// Loads the data file and prints the days; returns the exit code.
int RunAgenda(const AgendaRequest& request, const FileLocator& locate, std::FILE* out,
              std::FILE* errors);

}  // namespace ov
