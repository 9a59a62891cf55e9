/*
 * Answers the messages of the main window and hands the work on: menu commands to the dispatcher,
 * scrolling and Ctrl with a letter to the page functions, a choice in the title list to
 * TitleChosen. The state shared with the rest of the program lives in Program() and Book(). Create
 * has to store the window handle first, since the menu functions reach the menu through it. Size
 * recomputes the layout together with the line and character counts that shape imported pages.
 * Printer readiness is read again before a menu opens, so the item states rest on a fresh value.
 */
#include "notebook/mainwnd.h"

#include <algorithm>

#include "foundation/ui.h"
#include "notebook/dispatch.h"
#include "notebook/editcmds.h"
#include "notebook/filecmds.h"
#include "notebook/pages.h"
#include "notebook/program.h"
#include "resources/nb_resources.h"
#include "wsys/edit.h"
#include "wsys/keys.h"
#include "wsys/menu.h"
#include "wsys/metrics.h"
#include "wsys/paint.h"
#include "wsys/placement.h"
#include "wsys/profile.h"
#include "wsys/queue.h"
#include "wsys/scrollbar.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

using wsys::MessageKind;

void Enable(Command command, bool enable) {
    wsys::EnableMenuItem(wsys::GetMenu(Program().MainWindow), Id(command), wsys::MenuBy::Command,
                         enable);
}

// The states of the items as the menu opens.
void UpdateMenuStates() {
    wsys::MenuHandle menu = wsys::GetMenu(Program().MainWindow);
    wsys::CheckMenuItem(menu, Id(Command::TextMode), !Program().InPictureMode);
    wsys::CheckMenuItem(menu, Id(Command::PictureMode), Program().InPictureMode);
    Enable(Command::SearchNotes, true);
    Enable(Command::SearchAgain, true);
    Enable(Command::Undo, !Program().InPictureMode && wsys::EditCanUndo(Program().PageWindow));
    Enable(Command::Paste, CanPaste());
    wsys::Selection selection = wsys::EditGetSelection(Program().PageWindow);
    // Picture mode needs an image, text mode a selection that is not empty: start 5 and end 5 is a
    // mere caret and greys Cut and Copy, 5 and 9 enables them.
    bool canCopy =
        Program().InPictureMode ? Book().picture.HasImage() : selection.start != selection.end;
    Enable(Command::Cut, canCopy);
    Enable(Command::Copy, canCopy);
    Enable(Command::PrintOne, Program().PrinterReady);
}

// The minimised window shows a page with ruled lines.
void PaintIcon(wsys::PaintSurface& surface, wsys::WindowHandle window) {
    wsys::Rect client = wsys::GetClientRect(window);
    surface.FillRect(client, wsys::GetSysColor(wsys::SystemColor::WindowBackground));
    surface.SetTextColor(wsys::GetSysColor(wsys::SystemColor::WindowText));
    // The rules start at 4 and lie 4 apart: a client area 16 high gets them at 4, 8 and 12.
    for (int y = 4; y < client.bottom; y += 4)
        surface.DrawLine(wsys::Point{0, y}, wsys::Point{client.right - 1, y});
}

void OnPaint(wsys::WindowHandle window) {
    wsys::PaintSurface surface = wsys::BeginPaint(window);
    if (wsys::IsIconic(window)) PaintIcon(surface, window);
    wsys::EndPaint(surface);
}

// The child windows report through the same message as the menu, with their id in wParam. Both ids
// are caught before DispatchCommand, so that a notification is not taken for a command; of the
// title list's, only SelChange has an effect.
std::intptr_t OnCommand(const wsys::Message& message) {
    const auto notify = static_cast<wsys::Notify>(message.lParam);
    if (message.wParam == kTitleListId) {
        if (notify == wsys::Notify::SelChange) TitleChosen();
        return 0;
    }
    if (message.wParam == kPageWindowId) return 0;
    DispatchCommand(static_cast<int>(message.wParam));
    return 0;
}

// The session ends (logout, shutdown, a closed terminal): nobody can answer the save question
// any more, so the changes are kept without it, and the program ends, also from inside a dialog.
[[noreturn]] void OnEndSession(wsys::WindowHandle window) {
    // The changes are saved before anything else is done, and the placement is kept while the
    // window still exists, because EndProgram does not return.
    SaveAtSessionEnd();
    wsys::KeepPlacement(window);
    ov::EndProgram(0);
}

// Answers 0, against ending the session, when QuerySave gives 0. Unlike after Close the window
// stays up when the answer is 1, so the current page is loaded again.
std::intptr_t OnQueryEndSession() {
    if (QuerySave() == 0) return 0;
    LoadPage(Book().currentIndex);
    return 1;
}

}  // namespace

std::intptr_t MainWindowProc(const wsys::Message& message) {
    const wsys::WindowHandle window = message.window;
    switch (message.kind) {
        case MessageKind::Create:
            // Stored before the calls below: UpdatePrinterState finds the menu through this
            // handle.
            Program().MainWindow = window;
            UpdateMainTitle();
            UpdatePrinterState();
            // Scroll positions are page indices counted from 0: 12 pages give the range 0 to 11.
            wsys::SetScrollRange(window, 0, Book().index.Count() - 1);
            return 0;
        case MessageKind::Size:
            // While the window is minimised the last layout stays, and with it the line and
            // character counts used for importing.
            if (!wsys::IsIconic(window))
                LayoutChildren(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
            return 0;
        case MessageKind::Activate:
            // A wParam of 0 means the window is being deactivated; otherwise the keyboard goes to
            // the page.
            if (message.wParam != 0 && !wsys::IsIconic(window))
                wsys::SetFocus(Program().PageWindow);
            return 0;
        case MessageKind::SetFocus:
            wsys::SetFocus(Program().PageWindow);
            return 0;
        case MessageKind::Paint:
            OnPaint(window);
            return 0;
        case MessageKind::SysColorChange:
            // PaintIcon asks for the system colours at each painting, so a repaint is enough to
            // take up new ones.
            wsys::InvalidateWindow(window, true);
            return 0;
        case MessageKind::Close:
            if (QuerySave() != 0) wsys::DestroyWindow(window);
            return 0;
        case MessageKind::QueryEndSession:
            return OnQueryEndSession();
        case MessageKind::EndSession:
            // No return is needed, and no fall into Destroy can happen: OnEndSession is
            // [[noreturn]].
            OnEndSession(window);
        case MessageKind::Destroy:
            Book().DeleteTempFile();
            wsys::PostQuitMessage(0);
            return 0;
        case MessageKind::WinIniChange:
            UpdatePrinterState();
            return 0;
        case MessageKind::HScroll:
            ScrollPages(static_cast<wsys::ScrollCode>(message.wParam),
                        static_cast<int>(message.lParam));
            return 0;
        case MessageKind::InitMenu:
            // The printer may have been chosen in the other program meanwhile.
            UpdatePrinterState();
            UpdateMenuStates();
            return 0;
        case MessageKind::Char:
            // Ctrl with a letter arrives as a control code, Ctrl+A as 1. Testing kCtrl as well
            // keeps out Tab (9) and Enter (13) pressed alone, which lie in the same range.
            if (message.wParam < 32 && (message.lParam & wsys::kCtrl) != 0)
                JumpToLetter(static_cast<char>(message.wParam));
            return 0;
        case MessageKind::Command:
            return OnCommand(message);
        default:
            return wsys::DefWindowProc(message);
    }
}

// Does nothing until both child windows exist. Besides moving them it sets the page area,
// VisibleLines, CharsPerLine and ImportChunkSize in Program(), so these change with each new size.
void LayoutChildren(int width, int height) {
    ProgramState& program = Program();
    if (program.TitleList == 0 || program.PageWindow == 0) return;
    const wsys::TextMetrics font = wsys::MeasureFont(wsys::Font{});
    const int bar = wsys::GetSystemMetric(wsys::Metric::VScrollWidth);
    // The client width less 16, held between 20 and 30 average characters plus the scroll bar and
    // 2. With characters 8 wide and a bar of 16 the limits are 178 and 258: a width of 230 gives
    // 214, 400 gives 258, and 150 gives 178, wider than the window itself.
    const int listWidth = std::min(30 * font.averageCharWidth + bar + 2,
                                   std::max(20 * font.averageCharWidth + bar + 2, width - 16));
    const int listHeight = 7 * font.height;
    const int gap = program.Metrics.lineHeight / 2;
    wsys::MoveWindow(program.TitleList, wsys::Rect{8, gap, 8 + listWidth, gap + listHeight});
    program.PageAreaWidth = std::max(0, width - 16);
    program.PageAreaHeight = std::max(0, height - listHeight - 2 * gap);
    // Placed from the bottom, with two thirds of a double gap left below. For height 400, list
    // height 112 and gap 8 the page is 272 high, starts at 123, just under the list's end at 120,
    // and leaves 5 below.
    const int top = height - (2 * gap) / 3 - program.PageAreaHeight;
    wsys::MoveWindow(program.PageWindow,
                     wsys::Rect{8, top, 8 + program.PageAreaWidth, top + program.PageAreaHeight});
    const wsys::TextMetrics page = wsys::MeasureFont(wsys::EditFont());
    // Counts whole lines only, by the edit window's formatting rectangle, which need not be as
    // high as the window. The lower limit of 1 prevents a division by zero.
    program.VisibleLines = wsys::EditFormattingRect(program.PageWindow).Height() /
                           std::max(1, page.height + page.externalLeading);
    program.CharsPerLine = program.PageAreaWidth / std::max(1, program.Metrics.charWidth);
    // One character a line is held back: 81 characters and 20 lines give 80 x 20 = 1600.
    program.ImportChunkSize = std::max(0, program.CharsPerLine - 1) * program.VisibleLines;
}

void UpdatePrinterState() {
    // The empty default makes a missing entry count as no printer. The menu is reached through
    // Program().MainWindow, so that must be set before this is called.
    Program().PrinterReady = !wsys::GetProfileString("windows", "device", "").empty();
    Enable(Command::PrintOne, Program().PrinterReady);
    Enable(Command::PrintAll, Program().PrinterReady);
}

}  // namespace ovnb
