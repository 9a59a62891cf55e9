#pragma once

#include <optional>

#include "notebook/pagebody.h"
#include "wsys/keys.h"
#include "wsys/surface.h"
#include "wsys/types.h"

// The current page's picture on the page window: drawn over the text by AND (black covers the
// text, white lets it show), marked in picture mode by an inverted frame two pixels outside it,
// and moved there with the arrow keys and by dragging the frame.
//
// Without a picture the frame is a placeholder one character wide and one line high; it can be
// moved too, and a pasted picture lands at its top left.
namespace ovnb {

// The frame of the page as it is loaded: around the picture, or the placeholder at (5, 5).
void ResetPictureFrame();
wsys::Rect PictureFrame();
// A picture has gone: the frame keeps its top left and becomes the placeholder.
void ShrinkPictureFrame();

// Draws the picture into the page window over the text the edit field drew, and the frame when
// the page has the focus in picture mode.
void PaintPicture();

// Picture mode: the page gaining or losing the focus shows or hides the frame.
void PictureFocusChanged(bool gained);
// Picture mode: the arrows move the picture (or the placeholder) a character or a line, within
// bounds; Shift+Delete, Control+Insert and Shift+Insert are Cut, Copy and Paste.
void MovePictureByKey(wsys::Key key, unsigned modifiers);
// Picture mode: the left button drags the frame; the picture follows when it is let go.
void DragPicture(const wsys::Message& message);

// The page's picture as a monochrome bitmap of the window system; nothing when memory lacks.
std::optional<wsys::MonoBitmap> CopyToMonochrome(const PagePicture& picture);
// The bits of a bitmap as a page keeps them (rows padded to whole 16-bit words); an empty block
// when memory lacks.
HeapBlock PictureBits(const wsys::MonoBitmap& bitmap, std::uint16_t byteCount);

// The page has a change of its own to store: the picture or its place.
void MarkPageChanged();

}  // namespace ovnb
