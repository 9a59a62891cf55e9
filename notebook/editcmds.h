#pragma once

// The Edit menu's clipboard and mode commands. In text mode Cut, Copy and Paste are the edit
// field's, with the desktop's clipboard; in picture mode they move the page's picture to and from
// it, any picture on the clipboard coming in monochrome.
namespace ovnb {

void CutCommand();
void CopyCommand();
void PasteCommand();
// Text or picture mode: the page shows its caret or the picture's frame, and the cursor over it
// is the text cursor or the arrow.
void ChooseEditMode(bool picture);
// Whether Paste has something to take in the present mode.
bool CanPaste();

}  // namespace ovnb
