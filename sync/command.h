#pragma once

#include <chrono>
#include <string>
#include <vector>

// The command that carries the calendar folder to and from the server (vdirsyncer), run as the
// user set it up: its words handed to the program as they are, never through a shell.
namespace ov {

struct CommandResult {
    enum class Kind { Succeeded, NotStarted, Failed, Killed, TimedOut };
    Kind kind = Kind::Succeeded;
    int code = 0;        // the exit status, the signal, or for NotStarted the errno
    std::string output;  // what it printed (its last 16 KiB), standard output and error
};

// The longest a sync command may take before it is ended.
inline constexpr std::chrono::seconds kCommandLimit{600};

// Runs the command with nothing on its standard input and waits for its end (at most `limit`:
// then its process group is killed).
CommandResult RunCommand(const std::vector<std::string>& command,
                         std::chrono::seconds limit = kCommandLimit);

// The command as the user wrote it, for messages.
std::string CommandText(const std::vector<std::string>& command);

// Why the sync failed, in a sentence: "vdirsyncer sync orvandel ended with status 1: error:
// Cannot connect to host ...". Of its output the first line that says "error", else the last;
// a password written into a URL ("https://ann:secret@host") is not repeated.
std::string DescribeCommandFailure(const std::vector<std::string>& command,
                                   const CommandResult& result);

// The text with the passwords of URLs in it as "***".
std::string WithoutPasswords(std::string text);

}  // namespace ov
