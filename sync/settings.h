#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The sync as the user set it up, in the [sync] section of the profile:
//
//   [sync]
//   vdir=~/.local/share/orvandel/calendar   the calendar folder, one event a file
//   command=vdirsyncer sync orvandel        what carries it to and from the server (optional)
//   interval=15                             minutes between the desktop program's syncs
namespace ov {

inline constexpr int kDefaultSyncInterval = 15;

struct SyncSettings {
    std::string vdir;                  // empty: no sync is set up
    std::vector<std::string> command;  // the program and its arguments; empty: none
    int interval = kDefaultSyncInterval;
};

struct SettingsRead {
    SyncSettings settings;
    std::optional<std::string> problem;  // why they cannot be used
};

// The settings of the profile. An interval that is no number of minutes from 1 to 1440 is the
// default.
SettingsRead ReadSyncSettings();

// The words of a command line as a shell without its expansions reads them: parted by blanks,
// quoted with '...' or "...", a backslash taking the next character as it is. Nothing when a
// quote is not ended.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view text);

// A path with a leading "~/" taken as the home directory's.
std::string ExpandHome(const std::string& path);

}  // namespace ov
