#pragma once

#include <string>
#include <vector>

#include "wsys/dialog.h"

// Whether a dialog template gives its controls their room at the dialog font and the widget
// style in use, laid out exactly as DialogBox shows it. What each control draws (a label's
// text as aligned, a radio button's or check box's indicator and text, a button, edit field or
// list box whole, a group box's frame and title) must fit its own rectangle, lie inside the
// dialog, keep at least two pixels away from what every other control draws, and stay clear of a
// group box's frame and title: inside the frame or outside it.
namespace ov::test {

// One line per fault, naming the controls; empty when the template is sound.
std::vector<std::string> DialogLayoutProblems(const wsys::DialogTemplate& dialog);

}  // namespace ov::test
