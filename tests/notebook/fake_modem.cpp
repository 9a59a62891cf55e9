/*
 * Plays a modem behind a pseudo-terminal. The constructor opens both ends and starts a thread that
 * collects bytes up to a carriage return, records the command and answers it; the accessors read
 * the record under the same mutex.
 */
#include "tests/notebook/fake_modem.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>

namespace ovnb::test {

FakeModem::FakeModem(Kind kind) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // On failure the device name stays empty and no thread starts.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    device_ = ptsname(master_);
    slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY);
    // A line without echo, as a serial line is: the terminal would otherwise send the modem's
    // answers back to it whenever the program has not set the line up.
    termios raw{};
    if (slave_ >= 0 && tcgetattr(slave_, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
    }
    if (kind == Kind::Answering) thread_ = std::thread([this] { Serve(); });
}

FakeModem::~FakeModem() {
    // The thread uses both descriptors, so it must have ended before they are closed.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

std::vector<std::string> FakeModem::Commands() {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> FakeModem::AwaitCommands(std::size_t count) {
    std::unique_lock lock(mutex_);
    // After the timeout the list may be shorter than count, so callers must check its size.
    received_.wait_for(lock, std::chrono::seconds(10), [&] { return commands_.size() >= count; });
    return commands_;
}

termios FakeModem::SettingsAtFirstCommand() {
    std::lock_guard lock(mutex_);
    return settings_;
}

void FakeModem::Serve() {
    // Kept across reads, as a command may arrive in pieces.
    std::string received;
    while (!stop_) {
        pollfd ready{master_, POLLIN, 0};
        // The short wait lets the loop notice stop_.
        if (poll(&ready, 1, 20) <= 0) continue;
        char bytes[128];
        const ssize_t got = read(master_, bytes, sizeof bytes);
        if (got <= 0) continue;
        for (ssize_t i = 0; i < got; ++i) {
            received += bytes[i];
            if (bytes[i] != '\r') continue;
            {
                std::lock_guard lock(mutex_);
                // Must precede the push, which makes the list non-empty.
                if (commands_.empty()) tcgetattr(slave_, &settings_);
                commands_.push_back(received);
            }
            received_.notify_all();
            received.clear();
            const std::string answer = "\r\nOK\r\n";
            if (write(master_, answer.data(), answer.size()) < 0) return;
        }
    }
}

}  // namespace ovnb::test
