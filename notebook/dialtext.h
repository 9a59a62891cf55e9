#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The texts of dialling: finding a telephone number in a page, the modem's dial command, the
// dial settings kept in the profile and the serial format of a port.
namespace ovnb {

// The first run of the text that looks like a telephone number: digits, "@", ",", "(", "*",
// "#" and "-", and once something was copied also " ", "/" and ")"; at most `maximum`
// characters. A number needs a dash (seen in this run or an earlier one) and six characters.
bool FindPhoneNumber(std::string_view text, std::string& out, std::size_t maximum);

enum class DialType { Tone, Pulse };

// "ATDT" or "ATDP", the digits, ",", "#" and "*" of the number ("@" a pause of three commas,
// "P" and "T" a change of dial type), then ";" and a carriage return; at most 80 characters.
std::string BuildDialCommand(std::string_view number, DialType type);
inline constexpr std::string_view kHangUpCommand = "ATH0\r";

struct DialSettings {
    DialType type = DialType::Tone;
    int port = 1;  // COM1 or COM2
    int baudRate = 1200;
    friend bool operator==(const DialSettings&, const DialSettings&) = default;
};

// The profile's "Modem" entry, "COM1,T,F" (port, tone or pulse, fast 1200 or slow 300 baud).
DialSettings ReadModemSetting(std::string_view text);
std::string ModemSettingText(const DialSettings& settings);
// "COM1" or "COM2".
std::string PortName(int port);

// A port's serial format from the profile's "baud,parity,data bits,stop bits" (the baud rate
// is not used): parity 'n', 'o' or 'e', 7 or 8 data bits, 1 or 2 stop bits.
struct PortFormat {
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 1;
};
PortFormat ReadPortFormat(std::string_view text);
// Whether the entry is such a format: a speed in digits, n, o or e (in either case), 7 or 8,
// 1 or 2, and perhaps a fifth field for the handshake (x, p or nothing).
bool IsPortFormat(std::string_view text);

// The number as a "tel:" link: its digits, "+", "*" and "#"; empty when it has no digit.
std::string TelephoneUrl(std::string_view number);

}  // namespace ovnb
