#pragma once

#include <optional>
#include <string>

// The notebook's one-line text dialogs (a page title, a search text) and its About box.
namespace ovnb {

// Runs the one-line dialog of the template with `text` in its field: the text entered on OK
// (titles may be empty), nothing on Cancel.
std::optional<std::string> RunTextDialog(const char* templateName, const std::string& text);
void ShowAboutBox();

}  // namespace ovnb
