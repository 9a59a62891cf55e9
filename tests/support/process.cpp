/*
 * Starts a program with fork and execve, its output going to two files in its directory, and polls
 * for its end. StartProcess returns a StartedProcess that owns the child until it is reaped:
 * waiting, finishing or destroying it goes by the pid and the kept status. The output is read back
 * from the files, so no pipe can fill up and stall the program. RunProcess is a start followed at
 * once by Finish.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace ov::test {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pointers lead into the strings themselves, which must stay alive and unchanged until execve.
// The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Root may read and write any file; without these two powers it meets permissions as any
// user does. They go from the bounding set, so the program does not get them back.
bool DropPermissionOverride() {
    // Dropping from the bounding set takes CAP_SETPCAP, so for an ordinary user this fails and the
    // child exits with kCannotDropOverride. The drop takes effect on the program at execve.
    return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
           prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

// Runs the program with faketime's library, its clock starting at `start`. A clock faked for
// the whole test run (as CI does once) is left out, since a faked clock within a faked clock
// counts from the faked time. The sanitizers' runtime accepts the preloaded library before it
// when told.
void StartClockAt(const std::string& start, std::vector<std::string>& envp) {
    std::erase_if(envp, [](const std::string& entry) {
        return entry.starts_with("FAKETIME") || entry.starts_with("LD_PRELOAD=");
    });
    envp.push_back("LD_PRELOAD=" OV_LIBFAKETIME);
    envp.push_back("FAKETIME=@" + start);
    auto asan = std::find_if(envp.begin(), envp.end(), [](const std::string& entry) {
        return entry.starts_with("ASAN_OPTIONS=");
    });
    // Options already given are kept: "ASAN_OPTIONS=a=1" becomes
    // "ASAN_OPTIONS=a=1:verify_asan_link_order=0".
    if (asan == envp.end())
        envp.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    else
        *asan += ":verify_asan_link_order=0";
}

}  // namespace

StartedProcess::StartedProcess(StartedProcess&& other) noexcept
    : pid_(other.pid_),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)),
      status_(other.status_) {
    // Leaves the child to the new object; otherwise the old one's destructor would kill it.
    other.pid_ = -1;
}

StartedProcess::~StartedProcess() {
    // Once a status is kept the child has been reaped and its pid may belong to another process,
    // so nothing is killed.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool StartedProcess::Ended() {
    if (status_) return true;
    int status = 0;
    // A failed fork gives -1 and counts as ended, with status -1.
    if (pid_ <= 0) {
        status_ = -1;
    } else if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // waitpid can reap a child only once, so the status is kept for later calls. An exit with
        // 3 gives 3, an end by a signal -1.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return status_.has_value();
}

bool StartedProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Asked before the output is read: a program that prints the text and ends between the two
        // steps is still found to have printed it.
        const bool ended = Ended();
        if (ReadAll(out_).find(text) != std::string::npos) return true;
        if (ended || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void StartedProcess::Signal(int signal) const {
    // kill with pid -1 would reach every process this one may signal.
    if (pid_ > 0) kill(pid_, signal);
}

ProcessResult StartedProcess::Finish(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Ended()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            // Reaps the killed child; the status set next tells the destructor that nothing is
            // left to do.
            waitpid(pid_, nullptr, 0);
            status_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ProcessResult{status_.value_or(-1), ReadAll(out_), ReadAll(err_)};
}

StartedProcess StartProcess(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment,
                            const std::string& directory, const ProcessOptions& options) {
    const std::string out = directory + "/.out" + options.tag;
    const std::string err = directory + "/.err" + options.tag;
    std::vector<std::string> argv = arguments, envp = environment;
    if (!options.clockStart.empty()) StartClockAt(options.clockStart, envp);
    // Made after StartClockAt, whose additions can move the strings, and before fork, so that the
    // child need not allocate memory, which can deadlock if another thread held the allocator's
    // lock.
    std::vector<char*> argvPointers = Pointers(argv), envpPointers = Pointers(envp);
    pid_t pid = fork();
    if (pid == 0) {
        // Opened before chdir, since a relative `directory` would no longer lead to the same place
        // after it.
        int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 ||
            chdir(directory.c_str()) != 0)
            _exit(127);
        if (options.withoutPermissionOverride && !DropPermissionOverride())
            _exit(kCannotDropOverride);
        execve(argv[0].c_str(), argvPointers.data(), envpPointers.data());
        // Reached only when execve fails. _exit leaves alone the output buffers and exit handlers
        // copied from the parent.
        _exit(127);
    }
    return StartedProcess(pid, out, err);
}

ProcessResult RunProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& directory,
                         const ProcessOptions& options) {
    return StartProcess(arguments, environment, directory, options).Finish();
}

std::vector<std::string> EnvironmentWithout(std::initializer_list<std::string_view> names) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::string_view name = text.substr(0, text.find('='));
        // Whole names are compared, so leaving out "HOME" keeps "HOMEPAGE=x".
        if (std::find(names.begin(), names.end(), name) == names.end())
            environment.emplace_back(text);
    }
    return environment;
}

}  // namespace ov::test
