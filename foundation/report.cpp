/*
 * Every box passes through one helper, which fills a request and hands it to the interface
 * installed at that moment. The user's answer is dropped and 0 returned, so callers cannot branch
 * on it. An internal error shows its text first and ends the process after, because nothing runs
 * once the program has ended.
 */
#include "foundation/report.h"

#include <cctype>

#include "foundation/types.h"
#include "foundation/ui.h"

namespace ov {
namespace {

constexpr std::string_view kCaption = "Orvandel";
constexpr std::string_view kFatalCaption = "FATAL CONDITION DETECTED";
constexpr std::string_view kInternalErrorMessage =
    "An internal error has occurred. You will have to restart Orvandel. For information, "
    "contact Orvandel Systems and report Error# ";

// The request keeps its default buttons, a single OK.
int Show(std::string_view text, std::string_view caption, BoxIcon icon, bool systemModal) {
    MessageBoxRequest box;
    box.text = std::string(text);
    box.caption = std::string(caption);
    box.icon = icon;
    box.systemModal = systemModal;
    UI().ShowMessageBox(box);
    return 0;
}

}  // namespace

int ShowNoMemory(std::string_view text) {
    UI().Beep();
    return Show("*** Insufficient Memory ***\n\n" + std::string(text), kCaption, BoxIcon::Warning,
                false);
}

int ShowWarning(std::string_view text) {
    return Show(text, kCaption, BoxIcon::Warning, true);
}

int ShowInformation(std::string_view text) {
    return Show(text, kCaption, BoxIcon::Information, true);
}

int ShowFatal(std::string_view text) {
    return Show(text, kFatalCaption, BoxIcon::Warning, true);
}

std::string InternalErrorText(std::string_view module, int number) {
    std::string code;
    // Through unsigned char, because toupper is undefined for negative values other than EOF.
    for (char c : module)
        code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The message already ends in a blank and a second one follows: module "util" with 116 ends in
    // "Error#  207-UTIL116".
    return std::string(kInternalErrorMessage) + " " + std::to_string(kRevision) + "-" + code +
           std::to_string(number);
}

void InternalError(std::string_view module, int number) {
    ShowFatal(InternalErrorText(module, number));
    EndProgram(0);
}

}  // namespace ov
