#include "notebook/dialtext.h"

#include <algorithm>
#include <cctype>

namespace ovnb {
namespace {

constexpr std::size_t kMaxDialCommand = 80;
constexpr std::string_view kDialEnd = ";\r";
// The longest Modem entry read, and the longest port entry.
constexpr std::size_t kModemSettingLength = 19;
constexpr std::size_t kPortSettingLength = 30;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNumberCharacter(char c) {
    return IsDigit(c) || c == '@' || c == ',' || c == '(' || c == '*' || c == '#';
}

bool IsSeparator(char c) {
    return c == ',' || c == ' ';
}

// The position after the run of commas and blanks that starts at `at`.
std::size_t SkipSeparators(std::string_view text, std::size_t at) {
    while (at < text.size() && IsSeparator(text[at]))
        ++at;
    return at;
}

// The position of the next comma or blank from `at`, or the end.
std::size_t FieldEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && !IsSeparator(text[at]))
        ++at;
    return at;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The comma-separated field `index` (0 the first), without blanks around it.
std::string_view Field(std::string_view text, int index) {
    for (; index > 0; --index) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
    return Trimmed(text.substr(0, text.find(',')));
}

// The field's one letter in lower case: '\0' for an empty field, '?' for a longer one.
char Letter(std::string_view field) {
    if (field.empty()) return '\0';
    if (field.size() > 1) return '?';
    return static_cast<char>(std::tolower(static_cast<unsigned char>(field[0])));
}

}  // namespace

bool FindPhoneNumber(std::string_view text, std::string& out, std::size_t maximum) {
    // Both marks keep their state from one start position to the next.
    bool dashSeen = false;
    bool started = false;
    for (std::size_t start = 0; start < text.size(); ++start) {
        out.clear();
        for (std::size_t i = start; i < text.size() && out.size() < maximum; ++i) {
            const char c = text[i];
            if (c == '-') {
                dashSeen = true;
            } else if (!IsNumberCharacter(c) && !(started && (c == ' ' || c == '/' || c == ')'))) {
                break;
            }
            out += c;
            started = true;
        }
        if (dashSeen && out.size() > 5) return true;
    }
    out.clear();
    return false;
}

std::string BuildDialCommand(std::string_view number, DialType type) {
    std::string digits;
    for (char c : number) {
        if (IsDigit(c) || c == ',' || c == '#' || c == '*') {
            digits += c;
        } else if (c == '@') {
            digits += ",,,";
        } else if (c == 'P' || c == 'T') {
            digits += 'D';
            digits += c;
        }
    }
    std::string command = type == DialType::Tone ? "ATDT" : "ATDP";
    // A long number is cut, never its end: a command without it would not be carried out, and
    // the modem would take the hang-up for the rest of it.
    digits.resize(std::min(digits.size(), kMaxDialCommand - command.size() - kDialEnd.size()));
    return command + digits + std::string(kDialEnd);
}

DialSettings ReadModemSetting(std::string_view text) {
    text = text.substr(0, kModemSettingLength);
    DialSettings settings;
    const std::size_t portEnd = FieldEnd(text, 0);
    settings.port = text.substr(0, portEnd) == "COM1" ? 1 : 2;
    const std::size_t type = SkipSeparators(text, portEnd);
    if (type < text.size() && (text[type] == 'P' || text[type] == 'p'))
        settings.type = DialType::Pulse;
    const std::size_t speed = SkipSeparators(text, FieldEnd(text, type));
    // "S" (slow) is 300 baud; anything else keeps the fast 1200, as the program writes "F".
    if (speed < text.size() && (text[speed] == 'S' || text[speed] == 's')) settings.baudRate = 300;
    return settings;
}

std::string ModemSettingText(const DialSettings& settings) {
    std::string text = "COM2,P,S";
    if (settings.port == 1) text[3] = '1';
    if (settings.type == DialType::Tone) text[5] = 'T';
    if (settings.baudRate == 1200) text[7] = 'F';
    return text;
}

std::string PortName(int port) {
    return port == 1 ? "COM1" : "COM2";
}

PortFormat ReadPortFormat(std::string_view text) {
    text = text.substr(0, kPortSettingLength);
    PortFormat format;
    const std::string_view parity = Field(text, 1);
    const char letter =
        parity.empty() ? 'e'
                       : static_cast<char>(std::tolower(static_cast<unsigned char>(parity[0])));
    format.parity = letter == 'n' || letter == 'o' ? letter : 'e';
    format.dataBits = Field(text, 2) == "8" ? 8 : 7;
    format.stopBits = Field(text, 3) == "2" ? 2 : 1;
    return format;
}

bool IsPortFormat(std::string_view text) {
    const auto fields = std::count(text.begin(), text.end(), ',') + 1;
    if (fields != 4 && fields != 5) return false;
    const std::string_view speed = Field(text, 0);
    if (speed.empty() || !std::all_of(speed.begin(), speed.end(), IsDigit)) return false;
    const char parity = Letter(Field(text, 1));
    const char handshake = fields == 5 ? Letter(Field(text, 4)) : '\0';
    return (parity == 'n' || parity == 'o' || parity == 'e') &&
           (Field(text, 2) == "7" || Field(text, 2) == "8") &&
           (Field(text, 3) == "1" || Field(text, 3) == "2") &&
           (handshake == '\0' || handshake == 'x' || handshake == 'p');
}

std::string TelephoneUrl(std::string_view number) {
    std::string url;
    bool hasDigit = false;
    for (char c : number) {
        hasDigit = hasDigit || IsDigit(c);
        if (IsDigit(c) || c == '+' || c == '*') {
            url += c;
        } else if (c == '#') {
            url += "%23";  // a bare "#" would start the link's fragment
        }
    }
    return hasDigit ? "tel:" + url : std::string();
}

}  // namespace ovnb
