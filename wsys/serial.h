#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

// Serial ports by their old names: "COM1" and "COM2" stand for the devices the profile maps them
// to, in the [ports] section ("COM1.device=/dev/ttyUSB0"). A port is opened for reading and
// writing, set to a speed and a character format, and written to; its output queue is the
// bytes not yet sent, both those waiting in the program and those in the device driver.
namespace wsys {

enum class Parity { None, Odd, Even };

struct SerialSettings {
    int baudRate = 1200;
    Parity parity = Parity::None;
    int dataBits = 8;
    int stopBits = 1;
};

// The device path the profile names for the port ([ports] PORT.device), or empty.
std::string SerialDevice(std::string_view port);

class SerialPort {
  public:
    // The device opened with queues of `queueBytes`, or nothing when it cannot be opened.
    static std::unique_ptr<SerialPort> Open(const std::string& device, int queueBytes);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // False when the device refused a setting; it keeps those it took.
    bool SetState(const SerialSettings& settings);
    // The bytes the port took into its output queue; 0 or less when it took none.
    int Write(std::string_view bytes);
    void ClearError();
    void FlushOutput();
    void FlushInput();
    using Deadline = std::chrono::steady_clock::time_point;
    // Waits until the output queue is empty; false when it is not by the deadline.
    bool WaitUntilSent(Deadline deadline);
    // Waits until the device sent something; false when nothing came by the deadline.
    bool WaitForInput(Deadline deadline);

  private:
    class Device;
    explicit SerialPort(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
};

}  // namespace wsys
