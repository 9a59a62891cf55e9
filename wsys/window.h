#pragma once

#include <string>
#include <vector>

#include "wsys/types.h"

// Window classes and windows: handles, parents and child identifiers, captions, borders,
// visibility, focus and titles.
namespace wsys {

struct WindowClass {
    std::string name;
    WindowProc proc;
    SystemColor background = SystemColor::WindowBackground;
    Cursor cursor = Cursor::Arrow;  // the pointer's shape over its windows
};

// Registers a class by name; false when the name is taken.
bool RegisterClass(const WindowClass& windowClass);

enum class Border { None, Thin };
enum class ScrollBars { None, Horizontal, Vertical };

// Stands for the default position or size of a top-level window.
inline constexpr int kUseDefault = -32768;

struct CreateParams {
    std::string className;
    std::string title;
    WindowHandle parent = 0;  // 0: a top-level window
    // Top-level windows only: the window it belongs to, which it stays above and goes with.
    // An owned window is a pop-up without minimise and maximise buttons.
    WindowHandle owner = 0;
    int childId = 0;
    // Position and outer size in the parent; a top-level window's is its frame's on the screen.
    Rect rect{kUseDefault, 0, kUseDefault, kUseDefault};
    bool visible = false;
    bool caption = false;  // child windows only: a caption bar showing the title
    Border border = Border::None;
    ScrollBars scrollBars = ScrollBars::None;  // see scrollbar.h
    MenuHandle menu = 0;                       // top-level windows only
};

// Sends the create message before returning; 0 when the class is unknown or the window
// procedure answers the create message with -1.
WindowHandle CreateWindow(const CreateParams& params);
// Sends the destroy message to the window, then destroys its children and the windows it owns;
// false for a handle that is not a window.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
// Gives the window another procedure and returns the one it had, for the new one to hand on
// what it does not handle itself.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);

// Restore brings a minimised window back as it was before (maximised or not), and a maximised
// one to its normal size.
enum class ShowCommand { Hide, Show, Minimize, Maximize, Restore };
void ShowWindow(WindowHandle window, ShowCommand command);
bool IsWindowVisible(WindowHandle window);
bool IsIconic(WindowHandle window);
bool IsZoomed(WindowHandle window);  // maximised
void EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);

// Returns the window that had the focus; the two windows get the kill- and set-focus messages.
// The focus going to another top-level window activates that window.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();

// The cursor over one window while the program is not busy, at first its class's (edit fields
// show the text cursor); returns the cursor it replaced.
Cursor SetWindowCursor(WindowHandle window, Cursor cursor);
Cursor GetWindowCursor(WindowHandle window);

void SetWindowText(WindowHandle window, const std::string& text);
std::string GetWindowText(WindowHandle window);
std::string GetClassName(WindowHandle window);

// The client area, with its origin at (0, 0); a minimised window's client area is its icon.
Rect GetClientRect(WindowHandle window);
void MoveWindow(WindowHandle window, const Rect& rect);
WindowHandle GetParent(WindowHandle window);
int GetChildId(WindowHandle window);
// Children in creation order; GetTopLevelWindows gives this program's top-level windows.
std::vector<WindowHandle> GetChildWindows(WindowHandle window);
std::vector<WindowHandle> GetTopLevelWindows();
// Flashes the caption of a top-level window (asks the desktop for attention).
void FlashWindow(WindowHandle window);

// The default handling: close destroys the window; the system commands restore, minimise,
// maximise and close, and have the desktop move and size the window with the pointer; paint
// validates.
std::intptr_t DefWindowProc(const Message& message);

}  // namespace wsys
