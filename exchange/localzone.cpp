#include "exchange/localzone.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "foundation/dates.h"

namespace ov {
namespace {

constexpr std::string_view kZoneDirectory = "zoneinfo/";
constexpr std::string_view kZoneDatabase = "/usr/share/zoneinfo/";

// The part of a path to a zone file that names the zone: what follows ".../zoneinfo/".
std::string ZoneNameOfPath(const std::string& path) {
    std::size_t at = path.rfind(kZoneDirectory);
    return at == std::string::npos ? std::string() : path.substr(at + kZoneDirectory.size());
}

std::string LinkTarget(const char* path) {
    char target[4096];
    ssize_t length = readlink(path, target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::string SystemZoneName() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        std::string name = *tz == ':' ? tz + 1 : tz;
        if (name.front() == '/') return ZoneNameOfPath(name);
        // Anything else is a zone of the database or a POSIX rule, which names no zone.
        return access((std::string(kZoneDatabase) + name).c_str(), R_OK) == 0 ? name
                                                                              : std::string();
    }
    if (std::string zone = ZoneNameOfPath(LinkTarget("/etc/localtime")); !zone.empty()) return zone;
    std::string name;
    std::ifstream("/etc/timezone") >> name;
    return name;
}

std::optional<LocalMoment> LocalMomentOf(std::time_t moment) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
    DayNumber day = DateToDayNumber(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    if (day == 0) return std::nullopt;
    return LocalMoment{day, static_cast<MinuteOfDay>(local.tm_hour * 60 + local.tm_min + 1)};
}

std::time_t MomentOfLocal(DayNumber day, MinuteOfDay minute) {
    CalendarDate date = DayNumberToDate(day);
    std::tm local{};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_min = minute - 1;  // mktime carries minutes over into hours and days
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace ov
