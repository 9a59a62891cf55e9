#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "notebook/dialtext.h"
#include "notebook/notebook.h"
#include "wsys/types.h"

// The notebook program's values, one set per running notebook: its windows, the sizes the
// layout computes, the open notebook, and what the commands keep from one use to the next.
// This is the bottom of the program's modules: each reaches the values through Program(), and
// none keeps values of its own.
namespace ovnb {

inline constexpr const char* kMainClass = "Orvandel Notebook 2.0";
inline constexpr int kPageWindowId = 200;
inline constexpr int kTitleListId = 300;

// The drag of the picture's frame with the left button: where the mouse was last, and how far
// right and down the frame may go (from the window's size when the drag began).
struct PictureDrag {
    bool on = false;
    wsys::Point last;
    int highestLeft = 0;
    int highestTop = 0;
};

// While the scroll bar is being used: the page that was current when it began.
struct PageScroll {
    bool on = false;
    std::uint16_t startIndex = 0;
};

// The print job under way.
struct PrintRun {
    bool userAborted = false;
    bool failed = false;
    wsys::WindowHandle abortBox = 0;
};

// The AutoDial choices of this run; current once they match the profile's Modem entry.
struct DialChoices {
    DialSettings settings;
    bool current = false;
};

struct ProgramState {
    wsys::WindowHandle MainWindow = 0;
    wsys::WindowHandle TitleList = 0;
    wsys::WindowHandle PageWindow = 0;

    // The system font's average character width and line height (character height and leading).
    DisplayMetrics Metrics;
    int PageAreaWidth = 0;
    int PageAreaHeight = 0;
    int CharsPerLine = 0;
    int VisibleLines = 0;
    int ImportChunkSize = 0;
    bool PrinterReady = false;
    // Picture mode edits the page's picture instead of its text; the start is in text mode.
    bool InPictureMode = false;

    std::unique_ptr<Notebook> OpenBook;
    // The directory the notebook started in, where its recovery files go.
    std::string startDirectory;
    // Once nobody is there to answer them (the session ends), boxes go to standard error.
    bool boxesToStandardError = false;

    // The cursor the page showed before picture mode, given back with text mode.
    wsys::Cursor textCursor = wsys::Cursor::IBeam;
    // The picture's frame on the page window (around the picture, or the placeholder).
    wsys::Rect pictureFrame;
    PictureDrag pictureDrag;
    PageScroll scroll;
    // The last text searched for in the notes: at most 39 characters (the dialog takes no more).
    std::string lastNotesSearch;
    PrintRun printRun;
    DialChoices dial;
};

ProgramState& Program();
// Back to the values of a notebook that has not started yet.
void ResetProgram();

inline Notebook& Book() {
    return *Program().OpenBook;
}

}  // namespace ovnb
