/*
 * Opens a serial device through QSerialPort and writes to it, with waits that run to a deadline in
 * short steps. Open is the way to get a SerialPort, so each one starts with an open Device behind
 * it. Write fills the output queue, WaitUntilSent watches it drain and WaitForInput watches for an
 * answer; both waits also end when Device finds the port gone.
 */
#include "wsys/serial.h"

#include <sys/ioctl.h>

#include <QSerialPort>
#include <algorithm>
#include <thread>

#include "wsys/profile.h"

namespace wsys {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Short steps, so that a wait ends soon after what it waits for.
constexpr milliseconds kStep{10};

QSerialPort::Parity ToQt(Parity parity) {
    switch (parity) {
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

// Rounds down to whole milliseconds and stops at zero: 0.6 ms left gives 0, which the waits take
// as the deadline reached.
milliseconds Remaining(Clock::time_point deadline) {
    return std::max(milliseconds{0},
                    std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

}  // namespace

class SerialPort::Device {
  public:
    QSerialPort port;

    // What the program holds back and what the device driver has not sent yet.
    qint64 QueuedBytes() const {
        int driver = 0;
        // A device that cannot answer the ioctl counts as holding nothing in its driver.
        if (ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &driver) != 0) driver = 0;
        return port.bytesToWrite() + driver;
    }

    // The device went away (unplugged, or the other end of a terminal closed).
    bool Gone() const { return port.error() == QSerialPort::ResourceError; }
};

std::string SerialDevice(std::string_view port) {
    return GetProfileString("ports", std::string(port) + ".device", "");
}

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& device, int queueBytes) {
    if (device.empty()) return nullptr;
    auto opened = std::make_unique<Device>();
    opened->port.setPortName(QString::fromStdString(device));
    opened->port.setReadBufferSize(queueBytes);
    if (!opened->port.open(QIODevice::ReadWrite)) return nullptr;
    return std::unique_ptr<SerialPort>(new SerialPort(std::move(opened)));
}

SerialPort::SerialPort(std::unique_ptr<Device> device) : device_(std::move(device)) {}

SerialPort::~SerialPort() {
    device_->port.close();
}

bool SerialPort::SetState(const SerialSettings& settings) {
    QSerialPort& port = device_->port;
    // Each setter runs before the results are combined, so that one refusal does not skip the
    // rest.
    bool speed = port.setBaudRate(settings.baudRate);
    bool parity = port.setParity(ToQt(settings.parity));
    bool data = port.setDataBits(settings.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    bool stop =
        port.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    return speed && parity && data && stop;
}

// The count is what Qt's buffer accepted, not what has left the port; -1 means the write failed.
int SerialPort::Write(std::string_view bytes) {
    QSerialPort& port = device_->port;
    const qint64 taken = port.write(bytes.data(), static_cast<qint64>(bytes.size()));
    port.flush();  // hands what it can to the device driver at once
    return static_cast<int>(taken);
}

void SerialPort::ClearError() {
    device_->port.clearError();
}

void SerialPort::FlushOutput() {
    device_->port.clear(QSerialPort::Output);
}

void SerialPort::FlushInput() {
    device_->port.clear(QSerialPort::Input);
    // Drops what the port object may still buffer, so that WaitForInput does not answer for old
    // bytes.
    device_->port.readAll();
}

bool SerialPort::WaitUntilSent(Deadline deadline) {
    QSerialPort& port = device_->port;
    while (device_->QueuedBytes() > 0) {
        // An empty queue succeeds before this test, even past the deadline. With 25 ms left the
        // step is 10 ms, with 4 ms left it is 4.
        const milliseconds step = std::min(Remaining(deadline), kStep);
        if (step.count() == 0 || device_->Gone()) return false;
        if (port.bytesToWrite() > 0) {
            port.waitForBytesWritten(static_cast<int>(step.count()));
        } else {
            // Once only the driver holds bytes, Qt has nothing to wait for, so the queue is
            // polled.
            std::this_thread::sleep_for(step);
        }
    }
    return true;
}

bool SerialPort::WaitForInput(Deadline deadline) {
    QSerialPort& port = device_->port;
    while (port.bytesAvailable() == 0) {
        const milliseconds step = std::min(Remaining(deadline), kStep);
        if (step.count() == 0 || device_->Gone()) return false;
        port.waitForReadyRead(static_cast<int>(step.count()));
    }
    return true;
}

}  // namespace wsys
