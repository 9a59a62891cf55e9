#include "notebook/autodial.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "notebook/dialtext.h"
#include "notebook/messages.h"
#include "notebook/pageentry.h"
#include "notebook/program.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/dialog.h"
#include "wsys/edit.h"
#include "wsys/launch.h"
#include "wsys/msgbox.h"
#include "wsys/profile.h"
#include "wsys/serial.h"

namespace ovnb {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr int kQueueBytes = 256;
constexpr std::size_t kNumberLength = 40;
// How long a modem may take to take a command and answer it.
constexpr milliseconds kModemLimit{3000};
constexpr milliseconds kRetryPause{10};

void ShowCannotDial() {
    ShowNotebookWarning(kCannotDial, {}, kMainTitle);
}

// The number in the page's title when nothing is selected, else in its text, or in the
// selected part of it.
std::string FindNumberOnPage() {
    std::string number;
    const wsys::Selection selection = wsys::EditGetSelection(Program().PageWindow);
    const bool selected = selection.start != selection.end;
    if (!selected && FindPhoneNumber(TitleOf(Book().currentEntry), number, kNumberLength))
        return number;
    std::string text = wsys::EditGetText(Program().PageWindow);
    if (selected) {
        const int from = std::min(selection.start, selection.end);
        text =
            text.substr(static_cast<std::size_t>(from),
                        static_cast<std::size_t>(std::max(selection.start, selection.end) - from));
    }
    FindPhoneNumber(text, number, kNumberLength);
    return number;
}

void ShowSettings(wsys::WindowHandle dialog) {
    wsys::CheckRadioButton(
        dialog, kToneButton, kPulseButton,
        Program().dial.settings.type == DialType::Tone ? kToneButton : kPulseButton);
    wsys::CheckRadioButton(dialog, kCom1Button, kCom2Button,
                           Program().dial.settings.port == 1 ? kCom1Button : kCom2Button);
    wsys::CheckRadioButton(dialog, kFastButton, kSlowButton,
                           Program().dial.settings.baudRate == 1200 ? kFastButton : kSlowButton);
}

DialSettings ChosenSettings(wsys::WindowHandle dialog) {
    DialSettings chosen;
    chosen.type =
        wsys::IsDlgButtonChecked(dialog, kPulseButton) != 0 ? DialType::Pulse : DialType::Tone;
    chosen.port = wsys::IsDlgButtonChecked(dialog, kCom2Button) != 0 ? 2 : 1;
    chosen.baudRate = wsys::IsDlgButtonChecked(dialog, kSlowButton) != 0 ? 300 : 1200;
    return chosen;
}

// The choices are written to the profile when they changed or were never read from it.
void KeepSettings(const DialSettings& chosen) {
    if (chosen != Program().dial.settings) {
        Program().dial.settings = chosen;
        Program().dial.current = false;
    }
    if (Program().dial.current) return;
    wsys::WriteProfileString("windows", "Modem", ModemSettingText(Program().dial.settings));
    Program().dial.current = true;
}

// The number to dial and the modem's choices.
class AutoDialDialog {
  public:
    const std::optional<std::string>& Number() const { return number_; }

    // The number, the first control, gets the focus with its text selected.
    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, kDialNumberField, FindNumberOnPage());
        if (!Program().dial.current) {
            const std::string stored = wsys::GetProfileString("windows", "Modem", "");
            if (!stored.empty()) {
                Program().dial.settings = ReadModemSetting(stored);
                Program().dial.current = true;
            }
        }
        ShowSettings(dialog);
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(wsys::WindowHandle dialog, int id, wsys::Notify) {
        if (id == wsys::kIdOk) {
            KeepSettings(ChosenSettings(dialog));
            std::string entered = wsys::GetDlgItemText(dialog, kDialNumberField);
            if (!entered.empty()) number_ = entered;
            wsys::EndDialog(dialog, wsys::kIdOk);
        } else if (id == wsys::kIdCancel) {
            wsys::EndDialog(dialog, wsys::kIdCancel);
        }
    }

  private:
    std::optional<std::string> number_;
};

// The number to dial, or nothing when the dialog was cancelled or its field left empty.
std::optional<std::string> RunAutoDialDialog() {
    AutoDialDialog dialog;
    wsys::RunDialog(kAutoDialDialog, Program().MainWindow, dialog);
    return dialog.Number();
}

// The port's entry of [ports], or the format it has without one; nothing after the message when
// the entry is no format the port can be set to.
std::optional<PortFormat> ReadPortEntry() {
    const std::string key = PortName(Program().dial.settings.port) + ":";
    const std::string entry = wsys::GetProfileString("ports", key, "300,n,8,1");
    if (IsPortFormat(entry)) return ReadPortFormat(entry);
    ShowNotebookWarning(kCannotDial, {}, kMainTitle,
                        "The entry " + key + "=" + entry + " in the [ports] section of " +
                            wsys::ProfilePath() +
                            " is no serial format: it is the speed, the parity n, o or e, 7 "
                            "or 8 data bits and 1 or 2 stop bits, as in 1200,n,8,1.");
    return std::nullopt;
}

void SetPortFormat(wsys::SerialPort& port, const PortFormat& format) {
    wsys::SerialSettings serial;
    serial.baudRate = Program().dial.settings.baudRate;
    serial.parity = format.parity == 'n'   ? wsys::Parity::None
                    : format.parity == 'o' ? wsys::Parity::Odd
                                           : wsys::Parity::Even;
    serial.dataBits = format.dataBits;
    serial.stopBits = format.stopBits;
    port.SetState(serial);  // a setting the device refuses keeps the device's own
}

// Puts the command into the port, again after clearing it while it takes nothing, and waits
// until it has left; false when that does not happen before the deadline.
bool Send(wsys::SerialPort& port, std::string_view command, Clock::time_point deadline) {
    while (port.Write(command) <= 0) {
        if (Clock::now() >= deadline) return false;
        port.ClearError();
        port.FlushOutput();
        port.FlushInput();
        std::this_thread::sleep_for(kRetryPause);
    }
    return port.WaitUntilSent(deadline);
}

// Without a serial device, the desktop's program for telephone links gets the number.
void OfferToDesktop(const std::string& number) {
    const std::string url = TelephoneUrl(number);
    if (url.empty() || !wsys::OpenUrl(url)) ShowCannotDial();
}

void DialNumber(const std::string& number) {
    const std::string device = wsys::SerialDevice(PortName(Program().dial.settings.port));
    if (device.empty()) return OfferToDesktop(number);
    const std::optional<PortFormat> format = ReadPortEntry();
    if (!format) return;
    std::unique_ptr<wsys::SerialPort> port = wsys::SerialPort::Open(device, kQueueBytes);
    if (!port) return ShowCannotDial();
    SetPortFormat(*port, *format);
    port->ClearError();
    // A modem takes the command and answers it at once (its echo or its result): a port with
    // nothing behind it takes the bytes too, but nothing comes back.
    const Clock::time_point deadline = Clock::now() + kModemLimit;
    wsys::SetCursor(wsys::Cursor::Hourglass);  // the program takes no input while it waits
    const bool answered =
        Send(*port, BuildDialCommand(number, Program().dial.settings.type), deadline) &&
        port->WaitForInput(deadline);
    wsys::SetCursor(wsys::Cursor::Arrow);
    if (!answered) return ShowNotebookWarning(kNoModem);
    port->FlushInput();
    AskNotebookQuestion(kPickUpPhone, "", ov::BoxButtons::OkCancel, 1, kMainTitle);
    wsys::SetCursor(wsys::Cursor::Hourglass);
    Send(*port, kHangUpCommand, Clock::now() + kModemLimit);
    wsys::SetCursor(wsys::Cursor::Arrow);
}

}  // namespace

void AutoDialCommand() {
    if (std::optional<std::string> number = RunAutoDialDialog()) DialNumber(*number);
}

}  // namespace ovnb
