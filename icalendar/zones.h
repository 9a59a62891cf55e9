#pragma once

#include <libical/ical.h>

#include <map>
#include <string>
#include <string_view>

#include "icalendar/contentlines.h"

// The time zones an iCalendar file names by TZID: the file's own VTIMEZONE definitions, else
// the zones of the time zone database by name.
namespace ov::ics {

class FileZones {
  public:
    FileZones() = default;
    FileZones(const FileZones&) = delete;
    FileZones& operator=(const FileZones&) = delete;
    ~FileZones();

    // Takes the definition from the file; one that cannot be read is passed over, and the
    // database's zone of its name stands in for it.
    void Add(const Component& definition);
    // The zone the TZID names; null when neither the file nor the database has it.
    icaltimezone* Find(std::string_view tzid) const;

  private:
    std::map<std::string, icaltimezone*, std::less<>> own_;
};

}  // namespace ov::ics
