#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wsys/surface.h"
#include "wsys/types.h"

// The desktop's clipboard, shared with every other program of the session: text, and pictures
// of any kind that the programs read as monochrome bitmaps.
//
// Texts are the programs' own: Windows-1252 with lines ended by "\r\n". On the clipboard they
// are Unicode with the desktop's "\n" line ends; characters the set cannot hold come in as '?'.
namespace wsys {

bool ClipboardHasText();
bool ClipboardHasBitmap();

// The clipboard's text with "\r\n" line ends (a lone "\n" or "\r" becomes one) and without zero
// bytes; nothing when the clipboard holds no text or an empty one.
std::optional<std::string> GetClipboardText();
// Puts the text on the clipboard in place of what it held.
void SetClipboardText(std::string_view text);

// The size of the clipboard's picture; nothing when it holds none.
std::optional<Size> ClipboardBitmapSize();
// The clipboard's picture made monochrome: pixels of its background colour (white, or fully
// transparent) become white, every other colour black. Nothing when there is no picture or no
// memory for the copy.
std::optional<MonoBitmap> CopyClipboardToMonochrome();
// Puts the bitmap on the clipboard in place of what it held (other programs get it as an
// image); false when there was no memory for it.
bool SetClipboardBitmap(const MonoBitmap& bitmap);

void EmptyClipboard();

}  // namespace wsys
