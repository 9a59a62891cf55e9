#include "sync/command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include "foundation/charset.h"
#include "foundation/filedescriptor.h"

namespace ov {
namespace {

constexpr std::size_t kKeptOutput = 16 * 1024;

// In the child: nothing in, both outputs into the pipe, a process group of its own (so that a
// command that takes too long ends with its children), then the program.
[[noreturn]] void StartChild(const std::vector<std::string>& command, int output, int report) {
    setpgid(0, 0);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    std::vector<char*> arguments;
    for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    const int error = errno;
    [[maybe_unused]] ssize_t written = write(report, &error, sizeof error);
    _exit(127);
}

void Keep(std::string& output, const char* bytes, std::size_t count) {
    output.append(bytes, count);
    if (output.size() > 2 * kKeptOutput) output.erase(0, output.size() - kKeptOutput);
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& command, std::chrono::seconds limit) {
    CommandResult result;
    int output[2];
    int report[2];
    if (command.empty() || pipe2(output, O_CLOEXEC) != 0)
        return {CommandResult::Kind::NotStarted, errno, {}};
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return {CommandResult::Kind::NotStarted, errno, {}};
    }
    const pid_t child = fork();
    if (child == 0) StartChild(command, output[1], report[1]);
    close(output[1]);
    close(report[1]);
    FileDescriptor out(output[0]);
    FileDescriptor reported(report[0]);
    if (child < 0) return {CommandResult::Kind::NotStarted, errno, {}};

    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            kill(-child, SIGKILL);
            break;
        }
        pollfd wanted{out.get(), POLLIN, 0};
        if (poll(&wanted, 1, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0 &&
            errno != EINTR)
            break;
        if (wanted.revents == 0) continue;
        char buffer[4096];
        const ssize_t count = read(out.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        Keep(result.output, buffer, static_cast<std::size_t>(count));
    }
    // Its output ended; so does the command, or it is ended at the deadline.
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, timedOut ? 0 : WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) break;
        if (ended == 0 && std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            kill(-child, SIGKILL);
        } else if (ended == 0) {
            usleep(10000);
        }
    }
    int error = 0;
    if (read(reported.get(), &error, sizeof error) == static_cast<ssize_t>(sizeof error))
        return {CommandResult::Kind::NotStarted, error, {}};
    if (result.output.size() > kKeptOutput)
        result.output.erase(0, result.output.size() - kKeptOutput);
    if (timedOut) {
        result.kind = CommandResult::Kind::TimedOut;
    } else if (WIFSIGNALED(status)) {
        result.kind = CommandResult::Kind::Killed;
        result.code = WTERMSIG(status);
    } else if (WEXITSTATUS(status) != 0) {
        result.kind = CommandResult::Kind::Failed;
        result.code = WEXITSTATUS(status);
    }
    return result;
}

std::string CommandText(const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& word : command) {
        if (!text.empty()) text += ' ';
        text += word.find_first_of(" \t'\"") == std::string::npos ? word : "'" + word + "'";
    }
    return text;
}

std::string WithoutPasswords(std::string text) {
    static const std::regex password("([A-Za-z][A-Za-z0-9+.-]*://[^/\\s:@]*):[^/\\s@]*@");
    return std::regex_replace(text, password, "$1:***@");
}

std::string DescribeCommandFailure(const std::vector<std::string>& command,
                                   const CommandResult& result) {
    const std::string shown = PrintableText(WithoutPasswords(CommandText(command)));
    switch (result.kind) {
        case CommandResult::Kind::Succeeded:
            return shown + " succeeded";
        case CommandResult::Kind::NotStarted:
            return shown + " could not be started: " + std::strerror(result.code);
        case CommandResult::Kind::TimedOut:
            return shown + " took longer than " + std::to_string(kCommandLimit.count() / 60) +
                   " minutes and was ended";
        case CommandResult::Kind::Killed:
            return shown + " was ended by signal " + std::to_string(result.code);
        case CommandResult::Kind::Failed:
            break;
    }
    std::string said;
    std::string last;
    std::size_t start = 0;
    while (start < result.output.size()) {
        std::size_t end = result.output.find('\n', start);
        if (end == std::string::npos) end = result.output.size();
        const std::string line = result.output.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        last = line;
        if (said.empty() && (line.starts_with("error") || line.starts_with("Error"))) said = line;
    }
    if (said.empty()) said = last;
    std::string text = shown + " ended with status " + std::to_string(result.code);
    if (!said.empty()) text += ": " + PrintableText(WithoutPasswords(said));
    return text;
}

}  // namespace ov
