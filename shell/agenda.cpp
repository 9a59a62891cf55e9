/*
 * Prints the schedules of one or more days as text, without a window. The arguments become an
 * AgendaRequest, LoadSchedules sets the clock values, connects the engine and fills the store, and
 * only then can days be resolved and printed. FinishOutput comes last and settles the exit code.
 * Messages go to the error stream, apart from the agenda itself.
 */
#include "shell/agenda.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "datafile/pakload.h"
#include "engine/betasche.h"
#include "engine/rowtext.h"
#include "engine/sched.h"
#include "foundation/charset.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/link.h"
#include "foundation/parse.h"
#include "foundation/today.h"
#include "store/state.h"
#include "store/term.h"

namespace ov {
namespace {

constexpr int kMaxDays = 366;

// False when the day's schedule could not be built (ResolvedDay has said so).
bool PrintDay(DayNumber day, std::FILE* out, std::FILE* errors) {
    LocalRef chain = ResolvedDay(day, errors);
    if (chain == 0) return false;
    std::fprintf(out, "%s\n", DayHeaderText(day, FindTerm(day), DateStyle::Long).c_str());
    DayRowFormatter formatter;
    for (LocalRef entry = LinkNext(chain); entry != 0; entry = LinkNext(entry)) {
        EntryRows rows = formatter.Format(entry);
        // A greyed time leaves its seven columns blank, so the descriptions stay in line.
        std::fprintf(out, "%-7s%s\n", rows.timeGreyed ? "" : rows.time.c_str(),
                     PrintableUtf8(rows.description).c_str());
        if (rows.hasFreeRow) std::fprintf(out, "%s\n", rows.freeRow.c_str());
    }
    return true;
}

}  // namespace

// Entries are retimed before the chain is handed out, so callers read settled times. On 0 the
// message is already written and the caller has only to stop.
LocalRef ResolvedDay(DayNumber day, std::FILE* errors) {
    Status status = 0;
    LocalRef chain = DayEntryChain(day, status);
    if (chain != 0) {
        RetimeDay(chain);
    } else {
        std::fprintf(errors,
                     "ov: the schedule of %s could not be built: the scheduler's memory is full\n",
                     FormatLongDate(day).c_str());
    }
    return chain;
}

// Nobody is there to answer, so the text goes to stderr and the box's default answer is taken at
// once.
BoxAnswer AgendaConsole::ShowMessageBox(const MessageBoxRequest& box) {
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    return DefaultAnswer(box);
}

void AgendaConsole::EndProgram(int) {
    // _exit skips the usual flushing of stdio buffers, so output already printed would be lost
    // without this.
    std::fflush(nullptr);
    _exit(1);
}

bool ParseAgendaArguments(const std::vector<std::string>& arguments, AgendaRequest& request,
                          std::FILE* errors, std::string_view option) {
    bool dayGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--days" && i + 1 < arguments.size()) {
            char* end = nullptr;
            long days = std::strtol(arguments[++i].c_str(), &end, 10);
            // Text after the number, as in "7x", leaves end short of the terminator and is
            // refused; an empty argument reads as 0 and fails the lower bound. A "--days" with
            // nothing after it ends in the usage message instead.
            if (*end != '\0' || days < 1 || days > kMaxDays) {
                std::fprintf(errors, "ov: --days takes a number from 1 to %d\n", kMaxDays);
                return false;
            }
            request.days = static_cast<int>(days);
        } else if (!dayGiven && argument.rfind("--", 0) != 0) {
            request.day = argument;
            dayGiven = true;
        } else {
            std::fprintf(errors, "usage: ov %.*s [DAY] [--days N]\n",
                         static_cast<int>(option.size()), option.data());
            return false;
        }
    }
    return true;
}

int LoadSchedules(const AgendaRequest& request, DataFile& data, const FileLocator& locate,
                  DayNumber& first, std::FILE* errors, DaysLoaded loaded) {
    Today = ReadToday();
    CurrentMinute = ReadClockMinute();
    first = ParseDayText(request.day);
    if (first == 0) {
        std::fprintf(errors, "ov: \"%s\" is not a day\n", request.day.c_str());
        return 2;
    }
    Status status = 0;
    ConnectEngine();
    if (!InitialiseStore(status)) return 1;
    DaysRead days;
    // Only the requested span is read: from day 100 with days = 3 it is 100 to 102, cut off at
    // kLastDay. The sum is taken as int before it is narrowed to a DayNumber.
    if (loaded == DaysLoaded::Asked)
        days = {first, static_cast<DayNumber>(std::min<int>(first + request.days - 1, kLastDay))};
    if (!LoadDataFile(data, locate, status, days)) {
        // A load that fails with status 0 is no error: the run goes on with default assumptions.
        if (status != 0) return 1;
        SetDefaultAssumptions();
    }
    return 0;
}

int RunAgenda(const AgendaRequest& request, const FileLocator& locate, std::FILE* out,
              std::FILE* errors) {
    DataFile data = LocateDataFile(locate);
    DayNumber first = 0;
    // The agenda reads nothing of the days it does not print.
    if (int code = LoadSchedules(request, data, locate, first, errors, DaysLoaded::Asked);
        code != 0)
        return code;
    int code = 0;
    for (int i = 0; i < request.days && first + i <= kLastDay; ++i) {
        // A day that fails does not stop the loop; later days are still printed and the code
        // remembers the failure.
        if (!PrintDay(static_cast<DayNumber>(first + i), out, errors)) code = kDayNotBuilt;
    }
    return FinishOutput(out, errors, code);
}

int FinishOutput(std::FILE* out, std::FILE* errors, int code) {
    // Buffered output may fail only when flushed, while ferror reports an earlier failed write.
    // Either one replaces the caller's code with 1.
    if (std::fflush(out) == 0 && !std::ferror(out)) return code;
    std::fprintf(errors, "ov: the output could not be written: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace ov
