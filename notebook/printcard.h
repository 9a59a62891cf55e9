#pragma once

#include "notebook/pagebody.h"
#include "notebook/pageentry.h"
#include "wsys/printer.h"
#include "wsys/types.h"

// A page printed as a card: its title, and below it a frame holding the picture and the lines
// of the text as the page window shows them, in the printer's own units.
namespace ovnb {

struct CardMetrics {
    int lineHeight = 1;  // the printer font's character height and leading
    int leading = 0;
    int charWidth = 1;
    int width = 0;   // charsPerLine characters and the frame
    int height = 0;  // the title's line, visibleLines lines and the frame
};

// Selects the font of the cards of a page window `charsPerLine` characters wide and
// `visibleLines` high, and measures them: the printer's own font, or a smaller one where a card
// would be wider than the page (a wide page window), so that cards are printed whole.
CardMetrics FitCards(wsys::PrinterSurface& printer, int charsPerLine, int visibleLines);

// Prints the card with its top at y: the entry's title, the picture when given (stretched from
// the page's pixels to the printer's), and the first visibleLines lines of the edit field
// `text`.
void PrintCard(wsys::PrinterSurface& printer, const CardMetrics& card, int y,
               const PageEntry& entry, const PagePicture* picture, wsys::WindowHandle text,
               int visibleLines);

}  // namespace ovnb
