#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wsys/dialog.h"
#include "wsys/keys.h"
#include "wsys/surface.h"
#include "wsys/textlayer.h"
#include "wsys/window.h"

// What the layer's modules share among themselves; the programs never include this. Qt types
// are only declared here, so that no header of the layer pulls Qt in.
class QFont;
class QImage;
class QMenuBar;
class QObject;
class QPoint;
class QRegion;
class QScrollBar;
class QString;
class QWidget;

namespace wsys::detail {

struct WindowData {
    WindowHandle handle = 0;
    std::uint64_t sequence = 0;  // creation order
    std::string className;
    WindowProc proc;  // never empty: DefWindowProc for a window given none
    SystemColor background = SystemColor::WindowBackground;
    std::string title;
    WindowHandle parent = 0;
    WindowHandle owner = 0;  // top-level windows owned by another
    int childId = 0;
    bool caption = false;
    Border border = Border::None;
    ScrollBars scrollBars = ScrollBars::None;
    bool visible = false;
    bool enabled = true;
    bool minimized = false;
    bool maximized = false;  // top-level: also while minimised, to come back maximised
    bool active = false;     // top-level: the desktop's active window
    bool dialog = false;
    Cursor cursor = Cursor::Arrow;  // the pointer's shape over the window
    Rect rect;    // outer rectangle in the parent's client area (top-level: on the screen)
    Size client;  // size of the client area and its image

    // The client image. While blank, every pixel is the background and none need be made: a
    // window that is only erased, or covered by its children, never takes the memory of its
    // pixels. Drawing and reading take them through ClientPixels.
    std::shared_ptr<QImage> image;
    bool blank = false;
    TextLayer text;
    // The normal contents, kept aside while the window is minimised to its icon.
    std::shared_ptr<QImage> savedImage;
    TextLayer savedText;

    std::shared_ptr<QRegion> updateRegion;
    bool eraseOnPaint = false;

    QWidget* host = nullptr;  // top-level: the window widget; child: its view
    QWidget* view = nullptr;  // the widget that shows the client image
    QMenuBar* menuBar = nullptr;
    QScrollBar* scrollBar = nullptr;  // its horizontal or vertical scroll bar, if any
    MenuHandle menu = 0;
    MenuHandle systemMenu = 0;
    std::string placementSection;  // top-level: where the profile keeps its place, if anywhere
};

WindowData* Find(WindowHandle window);
// Writes a window's place on the desktop to its section of the profile (placement.cpp).
void KeepPlacement(const WindowData& window);
// Puts a top-level window's client area at that rectangle of the screen, maximised or not;
// once the desktop has framed it, the window with its frame is kept inside `screen`.
void PlaceClientArea(WindowData& window, const Rect& client, const Rect& screen, bool maximized);
// The window whose view (the widget that shows its client image) is `widget`.
WindowData* FindByView(const QObject* widget);
// Where the client area begins in the view: inside the border, below the caption bar.
QPoint ClientAreaOrigin(const WindowData& window);
// Top-level windows, each followed by its children depth-first, in creation order.
std::vector<WindowData*> WindowsInTreeOrder();
// Shows the image again after drawing.
void ContentsChanged(WindowData& window);
// The client image's pixels, made and filled with the background if it was blank; null for an
// empty client area.
QImage* ClientPixels(WindowData& window);
bool IsShown(const WindowData& window);  // it and all its ancestors are visible
// Registers a dialog's window; the dialog module owns the Qt side.
WindowHandle CreateDialogWindow(const std::string& name, const WindowProc& proc, QWidget* widget);
// Makes `widget` the dialog of the template as DialogBox shows it: the dialog font, the
// template's size, and the controls' widgets (returned in template order) placed in pixels.
std::vector<QWidget*> LayOutDialog(const DialogTemplate& dialog, QWidget* widget);
// Buttons, check boxes and radio buttons; with edit fields and list boxes, the controls that
// take the focus.
bool IsButtonKind(ControlKind kind);
bool IsFocusableKind(ControlKind kind);

QString ToQt(std::string_view text);
std::string FromQt(const QString& text);
QFont ToQFont(const Font& font);

// Menu module: puts the window's menu and system menu into its menu bar.
void RebuildMenuBar(WindowData& window);
MenuHandle CreateSystemMenu();
// Greys what the window's state does not allow: Restore for a normal window, Move and Size
// unless the window is normal and the desktop moves windows, Minimize for a minimised and
// Maximize for a maximised window.
void UpdateSystemMenu(WindowData& window, bool desktopMoves);
void DestroyMenuTree(MenuHandle menu);

// Scroll bar module: the bar of a window, on the parent widget given.
QScrollBar* CreateScrollBar(WindowData& window, QWidget* parent);
int ScrollBarThickness(const WindowData& window);

// The procedures of the layer's own window classes.
std::intptr_t EditProc(const Message& message);
std::intptr_t ListBoxProc(const Message& message);

// Queue module.
void ForgetWindowTimers(WindowHandle window);

// Window module: the mouse as the driver uses it, on a window's client point; `held` tells
// whether the left button is down during a move.
enum class MouseAction { Down, Up, Move, DoubleClick, WheelUp, WheelDown };
void SendMouse(WindowHandle window, MouseAction action, Point client, bool held);

// Keyboard module: Qt key codes and modifiers to our keys, and presses for the driver.
std::optional<KeyStroke> KeyFromQt(int qtKey, unsigned qtModifiers);
void PressKey(QWidget* target, const KeyStroke& stroke);
void TypeCharacter(QWidget* target, char16_t character);
// Types each character of UTF-8 text, as the keyboard would, into the target that `target()`
// gives at that character (none: the rest is not typed; returns false).
bool TypeText(const std::function<QWidget*()>& target, const std::string& text);

// Accessibility module: the views read as lists of their text rows (installed with the
// application); what changed is told to the bus once the drawing of the moment is done.
void InstallAccessibility();
void AccessibleContentsChanged(const WindowData& window);
void AccessibleFocusChanged();

}  // namespace wsys::detail
