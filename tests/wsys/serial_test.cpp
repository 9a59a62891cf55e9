/*
 * Drives a serial port without hardware, over a pseudo-terminal whose other end the test holds.
 * What the port writes is read from the master, and what the test writes to the master reaches the
 * port as input; the slave descriptor serves to inspect the line settings the port has made.
 * Further tests cover which paths open and how the profile names a port's device.
 */
#include "wsys/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch.h"
#include "wsys/profile.h"

namespace wsys {
namespace {

using std::chrono::milliseconds;

// Turns a time span into the fixed point in time that the port's waits expect, on a clock that
// does not jump when the system time is set.
SerialPort::Deadline In(milliseconds limit) {
    return std::chrono::steady_clock::now() + limit;
}

// A pseudo-terminal: the port opens its device, the test plays the other end.
class SerialTest : public ::testing::Test {
  protected:
    SerialTest() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        grantpt(master);
        unlockpt(master);
        device = ptsname(master);
        slave = open(device.c_str(), O_RDWR | O_NOCTTY);  // keeps the terminal up
        termios raw{};
        tcgetattr(slave, &raw);
        // Raw mode switches off echo and the translation of line ends; otherwise the test's own
        // bytes could come back to the master, and "\r" or "\n" could arrive changed.
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    ~SerialTest() override {
        close(slave);
        close(master);
    }

    // What comes until the line has been quiet for a tenth of a second; the first bytes may take
    // longer on a loaded machine, since the terminal hands them on in the background.
    std::string ReadOtherEnd() const {
        std::string bytes;
        pollfd ready{master, POLLIN, 0};
        char buffer[64];
        // If nothing comes at all, the loop gives up after ten seconds and the result is empty.
        while (poll(&ready, 1, bytes.empty() ? 10000 : 100) > 0) {
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    int master = -1;
    int slave = -1;
    std::string device;
};

TEST_F(SerialTest, SendsWithTheSettingsAndHearsTheOtherEnd) {
    std::unique_ptr<SerialPort> port = SerialPort::Open(device, 256);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->SetState(SerialSettings{300, Parity::None, 8, 2}));
    termios line{};
    // Both descriptors refer to one terminal, so settings made through the port show up here;
    // CSTOPB set means two stop bits.
    tcgetattr(slave, &line);
    EXPECT_EQ(cfgetospeed(&line), B300);
    EXPECT_NE(line.c_cflag & CSTOPB, 0u);

    EXPECT_EQ(port->Write("ATDT123;\r"), 9);
    EXPECT_TRUE(port->WaitUntilSent(In(milliseconds(10000))));
    EXPECT_EQ(ReadOtherEnd(), "ATDT123;\r");

    EXPECT_FALSE(port->WaitForInput(In(milliseconds(50)))) << "nothing came";
    ASSERT_EQ(write(master, "OK\r\n", 4), 4);
    EXPECT_TRUE(port->WaitForInput(In(milliseconds(10000))));
    port->FlushInput();
    EXPECT_FALSE(port->WaitForInput(In(milliseconds(50)))) << "what came was dropped";
}

TEST_F(SerialTest, OnlyTerminalsOpen) {
    const ov::test::ScratchDirectory scratch("serial-test");
    const std::string file = scratch.Path() + "/plain_file";
    std::ofstream(file) << "x";
    EXPECT_EQ(SerialPort::Open(file, 256), nullptr);
    EXPECT_EQ(SerialPort::Open(device + "-missing", 256), nullptr);
    EXPECT_EQ(SerialPort::Open("", 256), nullptr);
}

TEST(SerialDeviceTest, TheProfileMapsThePortsToDevices) {
    const ov::test::ScratchDirectory scratch("serial-test");
    const std::string profile = scratch.Path() + "/win.ini";
    // "COM1:" holds line settings and must not be taken for the device, which stands under the
    // port's name plus ".DEVICE", in either case of letters.
    std::ofstream(profile) << "[ports]\nCOM1:=1200,n,8,1\ncom1.DEVICE=/dev/ttyUSB0\n";
    SetProfilePath(profile);
    EXPECT_EQ(SerialDevice("COM1"), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDevice("COM2"), "");
    SetProfilePath("");
}

}  // namespace
}  // namespace wsys
