#pragma once

#include <string>
#include <string_view>

#include "foundation/ui.h"
#include "resources/nb_strings.h"

// The notebook's message boxes, with the texts of its string table.
namespace ovnb {

// Copies the template up to its first "%%", then `text`, then the rest of the template; false
// when the template has no mark (the output is then the template).
bool FillPlaceholder(std::string_view pattern, std::string_view text, std::string& out);

// The warning box of the main window: the string's text (its mark replaced by `name`),
// captioned with the caption string ("Orvandel Notebook"), with the exclamation icon; a cause
// (UTF-8), when given, on a line below the text.
void ShowNotebookWarning(int text, std::string_view name = {}, int caption = kWarningCaption,
                         std::string_view cause = {});
// From now on no box is shown: their texts go to standard error and questions take their
// default answer. The session is ending and nobody can answer.
void WriteBoxesToStandardError();
// "Not enough memory." in a system-modal box with the error icon.
void ShowMemoryError();
// A question of the main window: the string's text with its mark replaced by `name`.
ov::BoxAnswer AskNotebookQuestion(int text, std::string_view name, ov::BoxButtons buttons,
                                  int defaultButton, int caption);

}  // namespace ovnb
