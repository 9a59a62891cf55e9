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

// The choices of this run; current once they match the profile's Modem entry.
DialSettings settings;
bool settingsCurrent = false;

void ShowCannotDial() {
    ShowNotebookWarning(kCannotDial, {}, kMainTitle);
}

// The number in the page's title when nothing is selected, else in its text, or in the
// selected part of it.
std::string FindNumberOnPage() {
    std::string number;
    const wsys::Selection selection = wsys::EditGetSelection(PageWindow);
    const bool selected = selection.start != selection.end;
    if (!selected && FindPhoneNumber(TitleOf(Book().currentEntry), number, kNumberLength))
        return number;
    std::string text = wsys::EditGetText(PageWindow);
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
    wsys::CheckRadioButton(dialog, kToneButton, kPulseButton,
                           settings.type == DialType::Tone ? kToneButton : kPulseButton);
    wsys::CheckRadioButton(dialog, kCom1Button, kCom2Button,
                           settings.port == 1 ? kCom1Button : kCom2Button);
    wsys::CheckRadioButton(dialog, kFastButton, kSlowButton,
                           settings.baudRate == 1200 ? kFastButton : kSlowButton);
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
    if (chosen != settings) {
        settings = chosen;
        settingsCurrent = false;
    }
    if (settingsCurrent) return;
    wsys::WriteProfileString("windows", "Modem", ModemSettingText(settings));
    settingsCurrent = true;
}

// The number to dial and the modem's choices.
class AutoDialDialog {
  public:
    const std::optional<std::string>& Number() const { return number_; }

    // The number, the first control, gets the focus with its text selected.
    wsys::InitialFocus Initialise(wsys::WindowHandle dialog) {
        wsys::SetDlgItemText(dialog, kDialNumberField, FindNumberOnPage());
        if (!settingsCurrent) {
            const std::string stored = wsys::GetProfileString("windows", "Modem", "");
            if (!stored.empty()) {
                settings = ReadModemSetting(stored);
                settingsCurrent = true;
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
    wsys::RunDialog(kAutoDialDialog, MainWindow, dialog);
    return dialog.Number();
}

void SetPortFormat(wsys::SerialPort& port) {
    const std::string name = PortName(settings.port);
    const PortFormat format =
        ReadPortFormat(wsys::GetProfileString("ports", name + ":", "300,n,8,1"));
    wsys::SerialSettings serial;
    serial.baudRate = settings.baudRate;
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
    const std::string device = wsys::SerialDevice(PortName(settings.port));
    if (device.empty()) return OfferToDesktop(number);
    std::unique_ptr<wsys::SerialPort> port = wsys::SerialPort::Open(device, kQueueBytes);
    if (!port) return ShowCannotDial();
    SetPortFormat(*port);
    port->ClearError();
    // A modem takes the command and answers it at once (its echo or its result): a port with
    // nothing behind it takes the bytes too, but nothing comes back.
    const Clock::time_point deadline = Clock::now() + kModemLimit;
    wsys::SetCursor(wsys::Cursor::Hourglass);  // the program takes no input while it waits
    const bool answered = Send(*port, BuildDialCommand(number, settings.type), deadline) &&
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
