#pragma once

#include <termios.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A modem on a pseudo-terminal: the program opens the terminal's device as its serial port. An
// answering modem reads each command (up to its carriage return) and answers "OK"; a silent one
// reads nothing, as a port with no modem behind it.
namespace ovnb::test {

class FakeModem {
  public:
    enum class Kind { Answering, Silent };

    explicit FakeModem(Kind kind);
    ~FakeModem();
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    const std::string& Device() const { return device_; }
    // The commands received so far, each with its carriage return.
    std::vector<std::string> Commands();
    // The same once `count` have come (or after ten seconds): what a program wrote just before
    // it ended may still be on its way through the terminal.
    std::vector<std::string> AwaitCommands(std::size_t count);
    // The line's settings when the first command came.
    termios SettingsAtFirstCommand();

  private:
    void Serve();

    int master_ = -1;
    int slave_ = -1;  // held open, so that the terminal stays up between the program's opens
    std::string device_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable received_;
    std::vector<std::string> commands_;
    termios settings_{};
    std::thread thread_;
};

}  // namespace ovnb::test
