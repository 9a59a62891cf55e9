#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"

// The identity of each activity and recurring activity for the calendars it is exchanged
// with: a UID it keeps for life, through new titles, times and days, and a count of its
// revisions. The data file has no place for them; the table lives beside the store while a
// program runs and is kept in a file beside the data file (datafile/identfile.h). Exceptions
// have none of their own: they are their task's occurrences on their days.
namespace ov {

struct Identity {
    std::string uid;  // unique among the store's activities
    // The UID of the calendar object this activity is one piece of (one day of a multi-day
    // event, one occurrence of a rule the scheduler does not have); empty when it is the whole.
    std::string origin;
    std::int32_t sequence = 0;  // revisions since the UID was made
    std::int64_t modified = 0;  // the moment of the last revision, seconds since 1970 (UTC)
    std::uint64_t content = 0;  // fingerprint of the activity at that revision; 0 not known yet

    friend bool operator==(const Identity&, const Identity&) = default;
};

// Nothing when the activity has none yet.
std::optional<Identity> IdentityOf(Handle activity);
void SetIdentity(Handle activity, Identity identity);
// Called when the activity is freed: its UID goes with it.
void ForgetIdentity(Handle activity);
// Every identity the store keeps, in no order.
std::vector<Identity> AllIdentities();
// The activities whose UID or origin is `uid`.
std::vector<Handle> ActivitiesOfUid(std::string_view uid);
// Forgets every identity, and whether they are kept (ResetStore).
void ClearIdentities();

// The programs that exchange with calendars, and the desktop program that keeps their UIDs
// across its saves, keep identities; the terminal agenda does not.
void KeepIdentities();
bool IdentitiesKept();

// An activity that carries an identity (a one-time activity or a task), with the fingerprint
// of what it is now: its title, times, bounds, flags, alarm and day, and for a task its rule
// and its cancelled and changed occurrences. Where an activity floats to is not part of it.
struct IdentifiedActivity {
    Handle activity = 0;
    std::uint64_t content = 0;
};
// In the order of the data file: tasks in title order, then the one-time activities day by day.
std::vector<IdentifiedActivity> IdentifiedActivities();

// Gives each activity without an identity a new UID and counts a revision of each whose
// fingerprint changed, at `now`. True when anything changed since the identities were last
// written (MarkIdentitiesWritten).
bool UpdateIdentities(std::int64_t now);
void MarkIdentitiesWritten();
// A new UID: 128 random bits, as hexadecimal, "@orvandel".
std::string NewUid();

}  // namespace ov
