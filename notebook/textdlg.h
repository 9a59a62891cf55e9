#pragma once

#include <optional>
#include <string>
#include <string_view>

// The notebook's one-line text dialogs (a page title, a search text), its About box and its
// manual.
namespace ovnb {

// Runs the one-line dialog of the template with `text` in its field: the text entered on OK
// (titles may be empty), nothing on Cancel.
std::optional<std::string> RunTextDialog(const char* templateName, const std::string& text);
void ShowAboutBox();
// A page of the user's manual in the desktop's browser ("ovnb.html"), or a warning naming the
// page and why it could not be shown.
void ShowManual(std::string_view page);

}  // namespace ovnb
