#pragma once

#include <memory>

#include "notebook/notebook.h"
#include "wsys/types.h"

// The notebook program's values, one set per running notebook: its windows, the sizes the
// layout computes, and the open notebook.
namespace ovnb {

inline constexpr const char* kMainClass = "Orvandel Notebook 2.0";
inline constexpr int kPageWindowId = 200;
inline constexpr int kTitleListId = 300;

inline wsys::WindowHandle MainWindow = 0;
inline wsys::WindowHandle TitleList = 0;
inline wsys::WindowHandle PageWindow = 0;

// The system font's average character width and line height (character height and leading).
inline DisplayMetrics Metrics;
inline int PageAreaWidth = 0;
inline int PageAreaHeight = 0;
inline int CharsPerLine = 0;
inline int VisibleLines = 0;
inline int ImportChunkSize = 0;
inline bool PrinterReady = false;
// Picture mode edits the page's picture instead of its text; the start is in text mode.
inline bool InPictureMode = false;

inline std::unique_ptr<Notebook> OpenBook;
inline Notebook& Book() {
    return *OpenBook;
}

}  // namespace ovnb
