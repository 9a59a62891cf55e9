#pragma once

#include <string>
#include <string_view>

// The scheduler's message boxes and the internal-error report.
namespace ov {

// "*** Insufficient Memory ***" and two line breaks before the text, after a beep. Returns 0.
int ShowNoMemory(std::string_view text);
// System-modal boxes captioned "Orvandel". Each returns 0.
int ShowWarning(std::string_view text);
int ShowInformation(std::string_view text);
// System-modal warning box captioned "FATAL CONDITION DETECTED". Returns 0.
int ShowFatal(std::string_view text);

// The report text for a failed check: "... report Error#  207-LINK123".
std::string InternalErrorText(std::string_view module, int number);
// Shows the report for the check of `module` numbered `number`, then ends the program with
// exit code 0; nothing is saved.
[[noreturn]] void InternalError(std::string_view module, int number);

}  // namespace ov
