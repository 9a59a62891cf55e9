/*
 * Runs a dbus-daemon and, on request, a notification service as child processes whose output goes
 * to files in a scratch folder. The constructor writes the configuration, spawns the daemon and
 * polls its output until the bus address appears; the service is then spawned with that address in
 * its environment. The service's calls are read back from its output file, after a first line that
 * marks it ready. The destructor ends both processes before the folder goes.
 */
#include "tests/support/session_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace ov::test {
namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine; a wait that succeeds ends at once.
constexpr auto kPatience = 30s;

// The policy lets a client own any name, which the notification service needs to claim its own.
const char* const kConfiguration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Starts the program with standard output and error into `output` and the session bus at `address`.
pid_t Spawn(std::vector<std::string> arguments, const std::string& output,
            const std::string& address) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        // The inherited address is left out, so that the one appended below is the only one; 25 is
        // the length of the name with its equals sign.
        if (std::strncmp(*e, "DBUS_SESSION_BUS_ADDRESS=", 25) != 0) environment.emplace_back(*e);
    }
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
    // The pointers are taken only once the strings are complete, since a growing vector would move
    // them.
    std::vector<char*> envp, argv;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Both descriptors share one file offset, so errors and output do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid) {
    // A pid of 0 or -1 would make kill signal a whole process group or every process in reach.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Tests the condition at once and then about every 10 ms; false means that the time ran out.
template <typename Condition>
bool AwaitCondition(Condition holds) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    const std::string socket = directory_ + "/bus";
    std::string configuration = kConfiguration;
    configuration.replace(configuration.find("@SOCKET@"), 8, socket);
    // The temporary stream closes with this statement, so the file is complete before the daemon
    // reads it.
    std::ofstream(directory_ + "/bus.conf") << configuration;
    // The daemon prints its address once it takes connections; the socket's file is there
    // before that, and a client that comes too early keeps its failed connection for good.
    const std::string output = directory_ + "/daemon.out";
    // With --nofork the spawned pid stays the daemon's own, which Stop relies on.
    daemon_ = Spawn({"dbus-daemon", "--config-file=" + directory_ + "/bus.conf", "--nofork",
                     "--nopidfile", "--print-address"},
                    output, "");
    if (daemon_ > 0 && AwaitCondition([&] {
            const std::vector<std::string> lines = Lines(output);
            return !lines.empty() && lines[0].starts_with("unix:");
        }))
        address_ = Lines(output)[0];
}

PrivateSessionBus::~PrivateSessionBus() {
    Stop(service_);
    Stop(daemon_);
}

bool PrivateSessionBus::StartNotificationService() {
    if (address_.empty()) return false;
    // The pid is kept even when the wait fails, so the destructor still stops the process.
    service_ = Spawn({OV_NOTIFICATION_SERVER}, directory_ + "/calls", address_);
    return service_ > 0 && AwaitCondition([&] {
               const std::vector<std::string> lines = Lines(directory_ + "/calls");
               return !lines.empty() && lines[0] == "ready";
           });
}

std::vector<std::string> PrivateSessionBus::NotificationCalls() const {
    std::vector<std::string> calls = Lines(directory_ + "/calls");
    // The first line is the ready mark, not a call.
    if (!calls.empty()) calls.erase(calls.begin());
    return calls;
}

// After a timeout this returns what has come, so the result can be shorter than count; it can also
// be longer.
std::vector<std::string> PrivateSessionBus::AwaitNotificationCalls(std::size_t count) const {
    AwaitCondition([&] { return NotificationCalls().size() >= count; });
    return NotificationCalls();
}

std::string NoSessionBus() {
    return "unix:path=/nonexistent/orvandel-no-session-bus";
}

}  // namespace ov::test
