#include "wsys/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <map>
#include <optional>

#include "wsys/detail.h"
#include "wsys/edit.h"
#include "wsys/listbox.h"
#include "wsys/metrics.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/registry.h"

namespace wsys {
namespace {

using detail::WindowData;

// Every window has a procedure, so that the queue can send to it without asking.
WindowProc OrDefault(WindowProc proc) {
    return proc ? proc : WindowProc(DefWindowProc);
}

// The layer's own classes are there from the start.
std::map<std::string, WindowClass>& Classes() {
    // Built on the first call, so a class can be registered during static initialisation, whatever
    // order the files are initialised in.
    static std::map<std::string, WindowClass> classes{
        {kEditClass,
         WindowClass{kEditClass, detail::EditProc, SystemColor::WindowBackground, Cursor::IBeam}},
        {kListBoxClass, WindowClass{kListBoxClass, detail::ListBoxProc}},
    };
    return classes;
}

// The map owns the records through pointers, so a record keeps its address while other windows
// come and go. It is ordered by handle, which stops being creation order once handles wrap;
// sequence holds that order.
std::map<WindowHandle, std::unique_ptr<WindowData>>& Windows() {
    static std::map<WindowHandle, std::unique_ptr<WindowData>> windows;
    return windows;
}

// 0 while no window has the focus. DestroyWindow clears it, so it does not go on naming a
// destroyed window.
WindowHandle focusWindow = 0;
WindowHandle lastHandle = 0;
// Sorts sibling windows by creation. Unlike the 16-bit handles it is wide enough not to wrap in
// practice.
std::uint64_t nextSequence = 1;

QColor ToQColor(Color c) {
    return QColor(c.red, c.green, c.blue);
}

// Handles count up and wrap, so a destroyed window's handle is not handed out again soon.
WindowHandle NewHandle() {
    // 65535 tries reach each nonzero handle once. After 65535 comes 1, because 0 means no window;
    // if the whole range is taken the result is 0 and the creating functions give up.
    for (int tries = 0; tries < 65535; ++tries) {
        lastHandle = static_cast<WindowHandle>(lastHandle == 65535 ? 1 : lastHandle + 1);
        if (!Windows().contains(lastHandle)) return lastHandle;
    }
    return 0;
}

// Climbs the parent links to the window whose parent is 0. Handle 0, an unknown window or a broken
// chain gives 0. Owners are not followed: an owned pop-up is a top level of its own.
WindowHandle TopLevelOf(WindowHandle window) {
    WindowData* data = detail::Find(window);
    while (data != nullptr && data->parent != 0)
        data = detail::Find(data->parent);
    return data != nullptr ? data->handle : 0;
}

// Whether the desktop moves and sizes windows when asked: a windowing platform whose window
// manager has not refused it.
bool desktopRefusedMoves = false;
bool DesktopMovesWindows() {
    // Other platforms, such as offscreen, give false. Once the flag is set it holds for every
    // window until the program ends.
    const QString platform = QGuiApplication::platformName();
    return !desktopRefusedMoves && (platform == "xcb" || platform.startsWith("wayland"));
}

// The desktop moves or sizes the window with the pointer, as its own title bar and borders
// do; where it refuses, the system menu stops offering it.
void StartSystemMoveOrSize(WindowHandle window, SysCommand command) {
    WindowData* w = detail::Find(window);
    // A child's host is a view inside its parent, not a window the desktop could move, so children
    // are turned away here.
    if (w == nullptr || w->parent != 0 || w->host == nullptr || !DesktopMovesWindows()) return;
    QWindow* platformWindow = w->host->windowHandle();
    const bool started = platformWindow != nullptr &&
                         (command == SysCommand::Move
                              ? platformWindow->startSystemMove()
                              : platformWindow->startSystemResize(Qt::BottomEdge | Qt::RightEdge));
    if (started) return;
    // One refusal counts for all windows. This window's menu changes now; the others follow at
    // their next ShowWindow or window state change.
    desktopRefusedMoves = true;
    detail::UpdateSystemMenu(*w, false);
}

int CaptionHeight(const WindowData& w) {
    return w.caption ? GetSystemMetric(Metric::CaptionHeight) : 0;
}
int BorderWidth(const WindowData& w) {
    return w.border == Border::Thin ? 1 : 0;
}
// Where client (0, 0) lies in the window's view: with a thin border and a caption 20 high it is
// (1, 21). Painting adds this offset and mouse handling subtracts it, so both must use the same
// function.
QPoint ClientOrigin(const WindowData& w) {
    return QPoint(BorderWidth(w), BorderWidth(w) + CaptionHeight(w));
}

// A child window's client area in its outer rectangle: inside the border, below the caption
// bar, beside or above its scroll bar.
QRect ChildClientArea(const WindowData& w, const Rect& outer) {
    // For an outer size of 100 x 80 with a thin border, a caption 20 high and no scroll bar, the
    // client is 98 x 58 at (1, 21). A rectangle too small for its trimmings gives 0 rather than a
    // negative size.
    QPoint origin = ClientOrigin(w);
    int width = outer.Width() - 2 * BorderWidth(w);
    int height = outer.Height() - 2 * BorderWidth(w) - CaptionHeight(w);
    if (w.scrollBars == ScrollBars::Vertical) width -= detail::ScrollBarThickness(w);
    if (w.scrollBars == ScrollBars::Horizontal) height -= detail::ScrollBarThickness(w);
    return QRect(origin.x(), origin.y(), std::max(width, 0), std::max(height, 0));
}

// Puts the scroll bar of a window beside (vertical) or below (horizontal) its client area.
void PlaceScrollBar(const WindowData& w, const QRect& client) {
    if (w.scrollBar == nullptr) return;
    int thickness = detail::ScrollBarThickness(w);
    if (w.scrollBars == ScrollBars::Vertical) {
        // QRect's right() is the last column inside, left + width - 1, so + 1 is the first column
        // past the client. The same goes for bottom() in the other branch.
        w.scrollBar->setGeometry(client.right() + 1, client.top(), thickness, client.height());
    } else {
        w.scrollBar->setGeometry(client.left(), client.bottom() + 1, client.width(), thickness);
    }
}

std::intptr_t MouseKeysOf(const QMouseEvent& event) {
    std::intptr_t keys = 0;
    if ((event.modifiers() & Qt::ShiftModifier) != 0) keys |= kMouseShift;
    if ((event.modifiers() & Qt::ControlModifier) != 0) keys |= kMouseCtrl;
    // buttons() is the state after the event, so a move during a drag carries kMouseLeft and the
    // release that ends the drag does not.
    if ((event.buttons() & Qt::LeftButton) != 0) keys |= kMouseLeft;
    return keys;
}

// Sends the activation message when the window's state changes.
void SetActive(WindowData& w, bool active) {
    // Activation is reported both by Qt's change event and by ShowWindow; whichever comes second
    // finds the flag already set and sends nothing. The flag changes before the message goes out,
    // so a handler that leads back here sees the new state.
    if (w.active == active) return;
    w.active = active;
    SendMessage(w.handle, MessageKind::Activate, active ? 1 : 0);
}

QSize ImageSize(Size size) {
    return QSize(std::max(size.width, 0), std::max(size.height, 0));
}

// Keeps what fits of the old contents at the top left, as the old system did on a resize. A
// blank image stays blank: there is nothing to keep.
void ResizeImage(WindowData& w, Size size) {
    if (w.blank || !w.image) {
        w.blank = true;
    } else {
        auto image = std::make_shared<QImage>(ImageSize(size), QImage::Format_RGB32);
        image->fill(ToQColor(GetSysColor(w.background)));
        if (!w.image->isNull() && !image->isNull()) {
            QPainter painter(image.get());
            painter.drawImage(0, 0, *w.image);
        }
        w.image = image;
    }
    w.client = size;
    w.text.KeepInside(Rect{0, 0, size.width, size.height});
}

// The one way a changed client size reaches the procedure. Several paths may report the same
// change, and the comparison lets only the first one through.
void ClientResized(WindowHandle handle, Size size) {
    WindowData* w = detail::Find(handle);
    if (w == nullptr || (w->client.width == size.width && w->client.height == size.height)) return;
    ResizeImage(*w, size);
    // The handler may destroy the window, which leaves w dangling; from here on only the handle is
    // used.
    SendMessage(handle, MessageKind::Size, size.width, size.height);
    InvalidateWindow(handle, true);
}

// The characters a key types: printable ones, and backspace, tab, enter and escape; a letter
// with Control held types its control character (Control+A is 1).
unsigned TypedCharacter(unsigned char c, const std::optional<KeyStroke>& stroke) {
    // Control together with Alt is left to the plain rule below, since some keyboards type
    // ordinary characters with that pair.
    if (stroke && (stroke->modifiers & (kCtrl | kAlt)) == kCtrl) {
        int key = static_cast<int>(stroke->key);
        // Control+C gives 67 - 65 + 1 = 3. Control with a key that is not a letter types nothing.
        return key >= 'A' && key <= 'Z' ? static_cast<unsigned>(key - 'A' + 1) : 0;
    }
    // Delete types no character, though the desktop may report one (127).
    return (c >= 32 && c != 127) || c == '\b' || c == '\t' || c == '\r' || c == 27 ? c : 0;
}

// Shows a window's client image, with its border and caption bar for child windows.
class ClientView : public QWidget {
  public:
    // A click gives no focus: a window takes it when its procedure asks (SetFocus), as edit
    // fields and list boxes do. Schedule windows are remade at every layout; one holding the
    // focus would take it along.
    ClientView(WindowHandle handle, QWidget* parent) : QWidget(parent), handle_(handle) {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    // Tab is a key like the others: the windows' procedures decide what it does.
    bool focusNextPrevChild(bool) override { return false; }

    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        detail::AccessibleFocusChanged();
    }

    void paintEvent(QPaintEvent*) override {
        WindowData* w = detail::Find(handle_);
        if (w == nullptr) return;
        QPainter painter(this);
        const bool drawn = !w->blank && w->image;
        // A minimised window's icon image is smaller than the widget, when the desktop shows
        // the widget at all: the rest is background.
        if (!drawn || w->image->width() < width() || w->image->height() < height()) {
            painter.fillRect(rect(), ToQColor(GetSysColor(w->background)));
        }
        if (w->border == Border::Thin) {
            painter.setPen(ToQColor(GetSysColor(SystemColor::WindowText)));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        if (w->caption) PaintCaption(painter, *w);
        if (drawn) painter.drawImage(ClientOrigin(*w), *w->image);
    }

    void keyPressEvent(QKeyEvent* event) override {
        std::optional<KeyStroke> stroke = detail::KeyFromQt(event->key(), event->modifiers());
        QByteArray text = event->text().toLatin1();
        // Text of no character or of several counts as 0, so at most one character goes with a
        // key.
        unsigned character =
            TypedCharacter(text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0, stroke);
        // The widget with Qt's focus need not be the window that SetFocus chose. Within the same
        // top-level window the chosen one gets the key; otherwise, or with no focus window, the
        // view that received it does.
        WindowHandle target =
            TopLevelOf(focusWindow) == TopLevelOf(handle_) ? focusWindow : handle_;
        if (!stroke) {
            // A key without a virtual key of ours (punctuation) still types its character.
            if (character != 0) PostMessage(target, MessageKind::Char, character);
            return;
        }
        MessageKind kind =
            (stroke->modifiers & kAlt) != 0 ? MessageKind::SysKeyDown : MessageKind::KeyDown;
        // The character sits above the low eight bits that hold the modifiers: Control+A gives
        // kCtrl | 1 << 8, that is kCtrl | 256. A key that types nothing leaves the upper part 0.
        PostMessage(target, kind, static_cast<std::intptr_t>(stroke->key),
                    static_cast<std::intptr_t>(stroke->modifiers | character << 8));
    }

    void resizeEvent(QResizeEvent*) override {
        WindowData* w = detail::Find(handle_);
        // A child's size is reported by MoveWindow instead. A minimised window must keep its
        // icon-sized image, whatever size the widget takes.
        if (w == nullptr || w->parent != 0 || w->minimized) return;
        ClientResized(handle_, Size{width(), height()});
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) Mouse(MessageKind::LButtonDown, *event);
    }
    // Qt sends this in place of the second press, so a double click reaches the procedure as down,
    // up, double click, up.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) Mouse(MessageKind::LButtonDoubleClick, *event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) Mouse(MessageKind::LButtonUp, *event);
    }
    void mouseMoveEvent(QMouseEvent* event) override { Mouse(MessageKind::MouseMove, *event); }

    void wheelEvent(QWheelEvent* event) override {
        WindowData* w = detail::Find(handle_);
        // Qt counts 120 for one notch of an ordinary wheel: -240 gives -2 steps. The division
        // drops the remainder, so a delta of 60 gives 0 and posts nothing.
        int steps = event->angleDelta().y() / 120;
        if (w == nullptr || steps == 0) return;
        QPoint at = event->position().toPoint() - ClientOrigin(*w);
        PostMessage(handle_, MessageKind::MouseWheel, steps, PackPoint(Point{at.x(), at.y()}));
    }

  private:
    void Mouse(MessageKind kind, const QMouseEvent& event) {
        WindowData* w = detail::Find(handle_);
        if (w == nullptr) return;
        // The result is in client coordinates and may be negative. With a thin border and a
        // caption 20 high, a click at (5, 3) becomes (4, -18); PackPoint and UnpackPoint keep the
        // sign within 16 bits.
        QPoint at = event.position().toPoint() - ClientOrigin(*w);
        PostMessage(handle_, kind, MouseKeysOf(event), PackPoint(Point{at.x(), at.y()}));
    }

    void PaintCaption(QPainter& painter, const WindowData& w) {
        QRect bar(BorderWidth(w), BorderWidth(w), width() - 2 * BorderWidth(w), CaptionHeight(w));
        painter.fillRect(bar, ToQColor(GetSysColor(SystemColor::CaptionBackground)));
        painter.setPen(ToQColor(GetSysColor(SystemColor::CaptionText)));
        painter.setFont(detail::ToQFont(Font{}));
        // The title is read from the record at each paint, so a new title needs only a repaint of
        // the view.
        painter.drawText(bar, Qt::AlignCenter, detail::ToQt(w.title));
    }

    WindowHandle handle_;
};

// Qt::Tool keeps the pop-up above its parent widget. CustomizeWindowHint turns off the default
// decorations, so the title, system menu and close button must be named here, and minimise and
// maximise buttons stay away.
constexpr Qt::WindowFlags kPopUp = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// A top-level window: the menu bar above the client view.
class HostWidget : public QWidget {
  public:
    // An owned window is a pop-up of its own on the desktop that stays above its owner: a
    // caption with the system menu and the close button, and a sizing frame.
    HostWidget(WindowHandle handle, QWidget* owner)
        : QWidget(owner, owner != nullptr ? kPopUp : Qt::WindowFlags()), handle_(handle) {}

    // A top-level window's rectangle is its frame's: the desktop's title bar and borders lie
    // inside it, so a window at y = 0 has its title bar at the top of the screen. Until the
    // desktop has framed the window its frame is not known: the size is fitted again then.
    // A window that is `opening` is wide enough inside its frame for every item of its menu
    // bar to show, at any font size or scale, until it has been shown and framed.
    void PlaceFrame(const Rect& rect, bool opening = false) {
        const QMargins frame = FrameMargins();
        resize(std::max(rect.Width() - frame.left() - frame.right(), opening ? MenuBarWidth() : 0),
               std::max(rect.Height() - frame.top() - frame.bottom(), 0));
        move(rect.left, rect.top);
        unframed_ = frame.isNull() ? std::optional(rect) : std::nullopt;
        opening_ = opening && frame.isNull();
    }

    // The client area at that rectangle of the screen, the frame around it where the desktop
    // puts it (a place kept from an earlier run); once the frame is known, the whole window is
    // moved (or made smaller) to lie inside `screen`.
    void PlaceClient(const Rect& client, const Rect& screen) {
        setGeometry(client.left, client.top, client.Width(), client.Height());
        unframed_.reset();
        screen_ = screen;
        FitFrameToScreen();
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Accepting the event would let Qt hide the window by itself. Ignored and posted as a
        // system command, the request reaches the procedure, which may refuse it.
        event->ignore();
        PostMessage(handle_, MessageKind::SysCommand,
                    static_cast<std::intptr_t>(SysCommand::Close));
    }

    void resizeEvent(QResizeEvent*) override {
        LayOut();
        FitToFrame();
        FitFrameToScreen();
    }

    void moveEvent(QMoveEvent*) override {
        FitToFrame();
        FitFrameToScreen();
    }

    // The desktop frames a window before it is first exposed, which moves nothing.
    void paintEvent(QPaintEvent*) override { FitFrameToScreen(); }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        WindowData* w = detail::Find(handle_);
        if (w == nullptr) return;
        if (event->type() == QEvent::ActivationChange) return SetActive(*w, isActiveWindow());
        if (event->type() != QEvent::WindowStateChange) return;
        // The desktop minimised, maximised or restored the window: follow it.
        w->maximized = windowState().testFlag(Qt::WindowMaximized);
        const bool minimized = windowState().testFlag(Qt::WindowMinimized);
        // ShowWindow sets its flag before it changes the widget, so the event it causes finds both
        // equal here and does not call it again. Only a change that began on the desktop gets
        // through.
        if (minimized != w->minimized) {
            ShowWindow(handle_, minimized ? ShowCommand::Minimize : ShowCommand::Restore);
        }
        detail::UpdateSystemMenu(*w, DesktopMovesWindows());
    }

  public:
    // Divides the host from the top: menu bar, then client view, with the scroll bar along one
    // edge. A 600 x 400 host with a menu 25 high and a vertical bar 15 wide gives a client of 585
    // x 375 at (0, 25). Does nothing until the view exists.
    void LayOut() {
        WindowData* w = detail::Find(handle_);
        if (w == nullptr || w->view == nullptr) return;
        int menuHeight = 0;
        // The menu bar widget exists in every top-level window, but takes room only when a menu is
        // set.
        if (w->menuBar != nullptr && w->menu != 0) {
            menuHeight = w->menuBar->sizeHint().height();
            w->menuBar->setGeometry(0, 0, width(), menuHeight);
        }
        QRect client(0, menuHeight, width(), std::max(height() - menuHeight, 0));
        int bar = detail::ScrollBarThickness(*w);
        if (w->scrollBars == ScrollBars::Horizontal)
            client.setHeight(std::max(client.height() - bar, 0));
        if (w->scrollBars == ScrollBars::Vertical)
            client.setWidth(std::max(client.width() - bar, 0));
        w->view->setGeometry(client);
        PlaceScrollBar(*w, client);
    }

  private:
    // The offscreen platform draws no frame; the margins it reports stand for none.
    QMargins FrameMargins() const {
        if (QGuiApplication::platformName() == "offscreen") return QMargins();
        // Both rectangles use inclusive right and bottom edges, so plain differences give the
        // margins.
        const QRect outer = frameGeometry(), inner = geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }

    void FitToFrame() {
        if (!unframed_ || FrameMargins().isNull() || isMaximized()) return;
        const Rect rect = *unframed_;
        PlaceFrame(rect, opening_);
    }

    // The menu bar's width with its items and the system menu's button.
    int MenuBarWidth() const {
        const WindowData* w = detail::Find(handle_);
        if (w == nullptr || w->menuBar == nullptr || w->menu == 0) return 0;
        // Until the bar shows, its size leaves out the corner button.
        int width = w->menuBar->sizeHint().width();
        if (QWidget* corner = w->menuBar->cornerWidget(Qt::TopLeftCorner);
            corner != nullptr && !corner->isVisible())
            width += corner->sizeHint().width();
        return width;
    }

    void FitFrameToScreen() {
        const QMargins frame = FrameMargins();
        if (!screen_ || frame.isNull() || isMaximized()) return;
        const Rect screen = *screen_;
        screen_.reset();
        const QRect outer = frameGeometry();
        const int width = std::min(outer.width(), screen.Width());
        const int height = std::min(outer.height(), screen.Height());
        const int left = std::clamp(outer.left(), screen.left, screen.right - width);
        const int top = std::clamp(outer.top(), screen.top, screen.bottom - height);
        // The client area moves as much as the frame must.
        const QRect inner = geometry();
        setGeometry(inner.left() + left - outer.left(), inner.top() + top - outer.top(),
                    inner.width() - (outer.width() - width),
                    inner.height() - (outer.height() - height));
    }

    WindowHandle handle_;
    std::optional<Rect> unframed_;  // the frame's rectangle, asked for before it was known
    bool opening_ = false;          // not yet shown and framed: kept as wide as its menu bar
    std::optional<Rect> screen_;    // the screen a kept place must lie in, until it is framed
};

// Returns a list of its own, so the caller can destroy the windows without disturbing a walk
// through the table.
std::vector<WindowHandle> OwnedWindows(WindowHandle owner) {
    std::vector<WindowHandle> owned;
    for (const auto& [handle, data] : Windows()) {
        if (data->owner == owner) owned.push_back(handle);
    }
    return owned;
}

Rect DefaultTopLevelRect(Rect rect) {
    int screenWidth = GetSystemMetric(Metric::ScreenWidth);
    int screenHeight = GetSystemMetric(Metric::ScreenHeight);
    // The left edge must be settled first, because the default right edge builds on it. On a 1024
    // x 768 screen with top 0, the defaults give 0 to 1024 across and 0 to 576 down.
    if (rect.left == kUseDefault) rect.left = 0;
    if (rect.right == kUseDefault) rect.right = rect.left + screenWidth;
    if (rect.bottom == kUseDefault) rect.bottom = rect.top + screenHeight * 3 / 4;
    return rect;
}

void ShowCursor(const WindowData& w) {
    static const std::map<Cursor, Qt::CursorShape> shapes{{Cursor::Arrow, Qt::ArrowCursor},
                                                          {Cursor::Hourglass, Qt::WaitCursor},
                                                          {Cursor::IBeam, Qt::IBeamCursor},
                                                          {Cursor::CrossHair, Qt::CrossCursor}};
    // at() throws for a shape that is not in the table, so a new Cursor value needs an entry
    // there. Dialogs have no view and are passed over.
    if (w.view != nullptr) w.view->setCursor(shapes.at(w.cursor));
}

void CreateTopLevelWidgets(WindowData& w, const WindowData* owner) {
    auto* host = new HostWidget(w.handle, owner != nullptr ? owner->host : nullptr);
    host->setWindowTitle(detail::ToQt(w.title));
    w.host = host;
    // The system menu's items are set before the menu bar exists, so that the bar is built
    // once.
    w.systemMenu = detail::CreateSystemMenu();
    detail::UpdateSystemMenu(w, DesktopMovesWindows());
    w.menuBar = new QMenuBar(host);
    w.view = new ClientView(w.handle, host);
    w.scrollBar = detail::CreateScrollBar(w, host);
    ShowCursor(w);
    detail::RebuildMenuBar(w);
    // A window opens wide enough to show every item of its menu bar, at any font size or scale.
    host->PlaceFrame(w.rect, true);
    w.rect.right = std::max(w.rect.right, w.rect.left + host->width());
    host->LayOut();
    w.client = Size{w.view->width(), w.view->height()};
}

// For a child, one widget is both host and view: border, caption and scroll bar lie inside it, and
// deleting the host removes the whole window.
void CreateChildWidget(WindowData& w, WindowData& parent) {
    w.view = new ClientView(w.handle, parent.view);
    ShowCursor(w);
    w.host = w.view;
    w.scrollBar = detail::CreateScrollBar(w, w.view);
    w.view->setGeometry(w.rect.left, w.rect.top, w.rect.Width(), w.rect.Height());
    QRect client = ChildClientArea(w, w.rect);
    PlaceScrollBar(w, client);
    w.client = Size{client.width(), client.height()};
}

void ApplyVisibility(WindowData& w) {
    if (w.host == nullptr) return;
    if (!w.visible) return w.host->hide();
    if (w.parent != 0) return w.host->show();
    // Minimised goes before maximised because both flags may be set: a window minimised while
    // maximised shows as minimised now and comes back maximised.
    if (w.minimized) return w.host->showMinimized();
    if (w.maximized) return w.host->showMaximized();
    w.host->showNormal();
}

}  // namespace

namespace detail {

void PlaceClientArea(WindowData& w, const Rect& client, const Rect& screen, bool maximized) {
    auto* host = static_cast<HostWidget*>(w.host);
    host->PlaceClient(client, screen);
    w.rect = client;
    w.maximized = maximized;
}

// Gives nullptr for 0 and for destroyed windows. The pointer holds until that window is destroyed,
// so it should not be kept across a sent message.
WindowData* Find(WindowHandle window) {
    auto found = Windows().find(window);
    return found != Windows().end() ? found->second.get() : nullptr;
}

WindowData* FindByView(const QObject* widget) {
    for (auto& [handle, data] : Windows()) {
        if (data->view == widget && widget != nullptr) return data.get();
    }
    return nullptr;
}

QPoint ClientAreaOrigin(const WindowData& window) {
    return ClientOrigin(window);
}

// Depth first, with siblings by creation: top-level windows A and D, where A has children B and C,
// come out as A, B, C, D. Dialogs have parent 0 and appear among the top-level ones.
std::vector<WindowData*> WindowsInTreeOrder() {
    std::vector<WindowData*> ordered;
    std::function<void(WindowHandle)> addWithChildren = [&](WindowHandle parent) {
        std::vector<WindowData*> level;
        for (auto& [handle, data] : Windows()) {
            if (data->parent == parent) level.push_back(data.get());
        }
        std::sort(level.begin(), level.end(),
                  [](WindowData* a, WindowData* b) { return a->sequence < b->sequence; });
        for (WindowData* w : level) {
            ordered.push_back(w);
            addWithChildren(w->handle);
        }
    };
    addWithChildren(0);
    return ordered;
}

void ContentsChanged(WindowData& window) {
    if (window.view != nullptr) window.view->update();
    AccessibleContentsChanged(window);
    if (window.parent == 0 && window.minimized && window.host != nullptr) {
        if (QImage* icon = ClientPixels(window))
            window.host->setWindowIcon(QIcon(QPixmap::fromImage(*icon)));
    }
}

QImage* ClientPixels(WindowData& window) {
    if (window.blank) {
        const QSize size = ImageSize(window.client);
        if (!window.image || window.image->size() != size)
            window.image = std::make_shared<QImage>(size, QImage::Format_RGB32);
        window.image->fill(ToQColor(GetSysColor(window.background)));
        window.blank = false;
    }
    return window.image && !window.image->isNull() ? window.image.get() : nullptr;
}

bool IsShown(const WindowData& window) {
    if (!window.visible) return false;
    if (window.parent == 0) return true;
    const WindowData* parent = Find(window.parent);
    // A minimised window still counts as shown itself, but hides what is inside it. The recursion
    // makes one hidden ancestor enough for false.
    return parent != nullptr && !parent->minimized && IsShown(*parent);
}

void SendMouse(WindowHandle window, MouseAction action, Point client, bool held) {
    WindowData* w = Find(window);
    if (w == nullptr || w->view == nullptr) return;
    const QPointF at = QPointF(ClientOrigin(*w) + QPoint(client.x, client.y));
    const QPointF global = w->view->mapToGlobal(at);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons = held ? Qt::LeftButton : Qt::NoButton;
    if (action == MouseAction::WheelUp || action == MouseAction::WheelDown) {
        // One notch of a wheel, away from the user or towards them.
        const QPoint notch(0, action == MouseAction::WheelUp ? 120 : -120);
        QWheelEvent wheel(at, global, QPoint(), notch, buttons, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(w->view, &wheel);
        return;
    }
    switch (action) {
        case MouseAction::Down:
            type = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
            buttons = Qt::LeftButton;
            break;
        case MouseAction::DoubleClick:
            type = QEvent::MouseButtonDblClick;
            button = Qt::LeftButton;
            buttons = Qt::LeftButton;
            break;
        case MouseAction::Up:
            type = QEvent::MouseButtonRelease;
            button = Qt::LeftButton;
            buttons = Qt::NoButton;
            break;
        case MouseAction::Move:
        case MouseAction::WheelUp:
        case MouseAction::WheelDown:
            break;
    }
    QMouseEvent event(type, at, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w->view, &event);
}

WindowHandle CreateDialogWindow(const std::string& name, const WindowProc& proc, QWidget* widget) {
    WindowHandle handle = NewHandle();
    if (handle == 0) return 0;
    auto w = std::make_unique<WindowData>();
    w->handle = handle;
    w->sequence = nextSequence++;
    w->className = "#dialog";
    w->title = name;
    w->proc = OrDefault(proc);
    w->dialog = true;
    w->visible = true;
    w->host = widget;
    Windows()[handle] = std::move(w);
    return handle;
}

}  // namespace detail

bool RegisterClass(const WindowClass& windowClass) {
    // The built-in classes are in the same table, so their names cannot be registered again.
    if (windowClass.name.empty() || Classes().contains(windowClass.name)) return false;
    Classes()[windowClass.name] = windowClass;
    return true;
}

WindowHandle CreateWindow(const CreateParams& params) {
    auto windowClass = Classes().find(params.className);
    if (windowClass == Classes().end()) return 0;
    WindowData* parent = nullptr;
    if (params.parent != 0) {
        parent = detail::Find(params.parent);
        if (parent == nullptr || parent->view == nullptr) return 0;
    }
    const WindowData* owner = params.parent == 0 ? detail::Find(params.owner) : nullptr;
    if (params.owner != 0 && params.parent == 0 && (owner == nullptr || owner->dialog)) return 0;
    WindowHandle handle = NewHandle();
    if (handle == 0) return 0;
    auto owned = std::make_unique<WindowData>();
    WindowData& w = *owned;
    w.handle = handle;
    w.sequence = nextSequence++;
    w.className = params.className;
    w.proc = OrDefault(windowClass->second.proc);
    w.background = windowClass->second.background;
    w.cursor = windowClass->second.cursor;
    w.title = params.title;
    w.parent = params.parent;
    w.childId = params.childId;
    w.caption = parent != nullptr && params.caption;
    w.border = params.border;
    w.scrollBars = params.scrollBars;
    w.menu = parent == nullptr ? params.menu : 0;
    w.updateRegion = std::make_shared<QRegion>();
    Windows()[handle] = std::move(owned);
    if (parent == nullptr) {
        w.owner = owner != nullptr ? params.owner : 0;
        w.rect = DefaultTopLevelRect(params.rect);
        CreateTopLevelWidgets(w, owner);
        RegisterTopLevelWindow(handle, w.title);
    } else {
        w.rect = params.rect;
        CreateChildWidget(w, *parent);
    }
    ResizeImage(w, w.client);
    if (SendMessage(handle, MessageKind::Create) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    InvalidateWindow(handle, true);  // a new window has everything to paint
    if (params.visible && IsWindow(handle)) ShowWindow(handle, ShowCommand::Show);
    return IsWindow(handle) ? handle : 0;
}

bool DestroyWindow(WindowHandle window) {
    WindowData* w = detail::Find(window);
    if (w == nullptr) return false;
    SendMessage(window, MessageKind::Destroy);
    for (WindowHandle child : GetChildWindows(window))
        DestroyWindow(child);
    // An owned window's widget belongs to its owner's: it goes first.
    for (WindowHandle owned : OwnedWindows(window))
        DestroyWindow(owned);
    w = detail::Find(window);
    if (w == nullptr) return true;  // the destroy message destroyed it already
    if (focusWindow == window) focusWindow = 0;
    detail::ForgetWindowTimers(window);
    if (w->parent == 0 && !w->dialog) UnregisterTopLevelWindow(window);
    detail::KeepPlacement(*w);
    detail::DestroyMenuTree(w->menu);
    detail::DestroyMenuTree(w->systemMenu);
    if (!w->dialog) delete w->host;
    Windows().erase(window);
    return true;
}

bool IsWindow(WindowHandle window) {
    return detail::Find(window) != nullptr;
}

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
    WindowData* w = detail::Find(window);
    return w != nullptr ? std::exchange(w->proc, OrDefault(std::move(proc))) : WindowProc();
}

namespace {

// A minimised window keeps its normal contents aside and paints its icon.
void Iconise(WindowData& w) {
    if (w.parent != 0 || w.minimized) return;
    w.minimized = true;
    detail::ClientPixels(w);
    w.savedImage = w.image;
    w.savedText = w.text;
    w.text.Clear();
    w.image.reset();
    ResizeImage(w, Size{GetSystemMetric(Metric::IconWidth), GetSystemMetric(Metric::IconHeight)});
    InvalidateWindow(w.handle, true);
}

void Deiconise(WindowData& w) {
    if (!w.minimized) return;
    w.minimized = false;
    w.image = w.savedImage;
    w.blank = false;
    w.text = w.savedText;
    w.client = Size{w.image ? w.image->width() : 0, w.image ? w.image->height() : 0};
    w.savedImage.reset();
    w.savedText.Clear();
    InvalidateWindow(w.handle, true);
}

}  // namespace

void ShowWindow(WindowHandle window, ShowCommand command) {
    WindowData* w = detail::Find(window);
    if (w == nullptr || w->dialog) return;
    // A top-level window that comes to be shown becomes the active one.
    const bool shownNow = w->parent == 0 && !w->visible && command != ShowCommand::Hide;
    // Minimising, maximising or restoring a hidden window also makes it visible.
    w->visible = command != ShowCommand::Hide;
    switch (command) {
        case ShowCommand::Hide:
        case ShowCommand::Show:
            break;
        case ShowCommand::Minimize:
            Iconise(*w);
            break;
        case ShowCommand::Maximize:
            Deiconise(*w);
            // Only a top-level window can be maximised; for a child this just shows it.
            w->maximized = w->parent == 0;
            break;
        case ShowCommand::Restore:
            // A minimised window comes back as it was before; a maximised one to its normal size.
            if (w->minimized)
                Deiconise(*w);
            else
                w->maximized = false;
            break;
    }
    // The flags are settled before Qt is told, so the state events this causes find them in
    // agreement.
    ApplyVisibility(*w);
    if (w->parent == 0) detail::UpdateSystemMenu(*w, DesktopMovesWindows());
    // Comes last because the activation handler may destroy the window, after which w is no longer
    // valid.
    if (shownNow) SetActive(*w, true);
}

bool IsWindowVisible(WindowHandle window) {
    WindowData* w = detail::Find(window);
    return w != nullptr && detail::IsShown(*w);
}

bool IsIconic(WindowHandle window) {
    WindowData* w = detail::Find(window);
    return w != nullptr && w->minimized;
}

bool IsZoomed(WindowHandle window) {
    WindowData* w = detail::Find(window);
    // A window minimised while maximised is not zoomed, though it keeps the flag for its return.
    return w != nullptr && w->maximized && !w->minimized;
}

void EnableWindow(WindowHandle window, bool enable) {
    WindowData* w = detail::Find(window);
    if (w == nullptr) return;
    // Kept apart from the widget's state: DefWindowProc reads it to decide whether a close command
    // counts.
    w->enabled = enable;
    if (w->host == nullptr) return;
    if (w->parent != 0) return w->host->setEnabled(enable);
    // A top-level window's own widgets take no input; the dialogs it owns (windows of their own
    // among its widgets' children) stay usable, as its modeless ones must.
    for (QWidget* part : w->host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Disabling the host itself would disable its children too, so the parts are taken one by
        // one and those that are windows are passed over.
        if (!part->isWindow()) part->setEnabled(enable);
    }
}

bool IsWindowEnabled(WindowHandle window) {
    WindowData* w = detail::Find(window);
    return w != nullptr && w->enabled;
}

WindowHandle SetFocus(WindowHandle window) {
    WindowHandle previous = focusWindow;
    if (window != 0 && !IsWindow(window)) return previous;
    // Setting the same focus again sends nothing, which also ends the loop when a focus handler
    // sets the focus to its own window.
    if (previous == window) return previous;
    // The old window hears first, with the new one as wParam, while GetFocus still gives the old
    // one; the new window hears last, when the change is complete.
    if (previous != 0) SendMessage(previous, MessageKind::KillFocus, window);
    focusWindow = window;
    // Window 0 finds no record, so that call only takes the focus away from the old window.
    if (WindowData* w = detail::Find(window); w != nullptr && w->view != nullptr) {
        w->view->setFocus(Qt::OtherFocusReason);
        // The focus moving to another top-level window makes that one the active window.
        if (!w->view->window()->isActiveWindow()) w->view->window()->activateWindow();
    }
    if (window != 0) SendMessage(window, MessageKind::SetFocus, previous);
    return previous;
}

WindowHandle GetFocus() {
    return focusWindow;
}

Cursor SetWindowCursor(WindowHandle window, Cursor cursor) {
    WindowData* w = detail::Find(window);
    if (w == nullptr) return Cursor::Arrow;
    // The caller can hand the returned shape back later, for instance after showing the hourglass
    // during long work.
    const Cursor previous = std::exchange(w->cursor, cursor);
    ShowCursor(*w);
    return previous;
}

Cursor GetWindowCursor(WindowHandle window) {
    WindowData* w = detail::Find(window);
    return w != nullptr ? w->cursor : Cursor::Arrow;
}

void SetWindowText(WindowHandle window, const std::string& text) {
    WindowData* w = detail::Find(window);
    if (w == nullptr || w->title == text) return;
    w->title = text;
    if (w->dialog) return w->host->setWindowTitle(detail::ToQt(text));
    if (w->parent == 0) {
        if (w->host != nullptr) w->host->setWindowTitle(detail::ToQt(text));
        // The registry holds the title as well and has to change with it.
        RegisterTopLevelWindow(window, text);
    } else if (w->view != nullptr) {
        w->view->update();
    }
}

std::string GetWindowText(WindowHandle window) {
    WindowData* w = detail::Find(window);
    return w != nullptr ? w->title : std::string();
}

std::string GetClassName(WindowHandle window) {
    WindowData* w = detail::Find(window);
    return w != nullptr ? w->className : std::string();
}

Rect GetClientRect(WindowHandle window) {
    WindowData* w = detail::Find(window);
    // Starts at (0, 0) in the window's own client coordinates. An unknown window gives an empty
    // rectangle.
    return w != nullptr ? Rect{0, 0, w->client.width, w->client.height} : Rect{};
}

void MoveWindow(WindowHandle window, const Rect& rect) {
    WindowData* w = detail::Find(window);
    if (w == nullptr || w->dialog) return;
    w->rect = rect;
    if (w->parent == 0) {
        // The cast relies on CreateTopLevelWidgets having made the host; a dialog's widget may be
        // of another type, so dialogs are turned away above.
        static_cast<HostWidget*>(w->host)->PlaceFrame(rect);
        static_cast<HostWidget*>(w->host)->LayOut();
        // A hidden window gets no resize event yet, so the size is reported here. If the event did
        // come already, ClientResized finds no change.
        if (!w->minimized) ClientResized(window, Size{w->view->width(), w->view->height()});
        return;
    }
    w->view->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    ClientResized(window,
                  Size{std::max(rect.Width() - 2 * BorderWidth(*w), 0),
                       std::max(rect.Height() - 2 * BorderWidth(*w) - CaptionHeight(*w), 0)});
}

WindowHandle GetParent(WindowHandle window) {
    WindowData* w = detail::Find(window);
    // The owner of a pop-up is not its parent: an owned window gives 0 here.
    return w != nullptr ? w->parent : 0;
}

int GetChildId(WindowHandle window) {
    WindowData* w = detail::Find(window);
    return w != nullptr ? w->childId : 0;
}

std::vector<WindowHandle> GetChildWindows(WindowHandle window) {
    std::vector<WindowHandle> children;
    for (WindowData* w : detail::WindowsInTreeOrder()) {
        // Top-level windows have parent 0, so without the second test handle 0 would list them all
        // as children. Only direct children count, in order of creation.
        if (w->parent == window && window != 0) children.push_back(w->handle);
    }
    return children;
}

// Includes hidden and owned windows but leaves out dialogs. The list is a copy, so windows may
// come and go while a caller walks it.
std::vector<WindowHandle> GetTopLevelWindows() {
    std::vector<WindowHandle> windows;
    for (WindowData* w : detail::WindowsInTreeOrder()) {
        if (w->parent == 0 && !w->dialog) windows.push_back(w->handle);
    }
    return windows;
}

void FlashWindow(WindowHandle window) {
    WindowData* w = detail::Find(window);
    if (w != nullptr && w->parent == 0 && w->host != nullptr) QApplication::alert(w->host);
}

std::intptr_t DefWindowProc(const Message& message) {
    switch (message.kind) {
        // Closing means destroying by default; a procedure that wants to ask the user first must
        // handle the message and not pass it on.
        case MessageKind::Close:
        case MessageKind::EndSession:
            DestroyWindow(message.window);
            return 0;
        case MessageKind::SysCommand:
            // The programs' own system-menu items have numbers below 1000, match no case and end
            // with 0.
            switch (static_cast<SysCommand>(message.wParam)) {
                case SysCommand::Close:
                    // A disabled window takes no input: it waits for the work that disabled it.
                    if (IsWindowEnabled(message.window))
                        SendMessage(message.window, MessageKind::Close);
                    break;
                case SysCommand::Minimize:
                    ShowWindow(message.window, ShowCommand::Minimize);
                    break;
                case SysCommand::Restore:
                    ShowWindow(message.window, ShowCommand::Restore);
                    break;
                case SysCommand::Maximize:
                    ShowWindow(message.window, ShowCommand::Maximize);
                    break;
                case SysCommand::Move:
                case SysCommand::Size:
                    StartSystemMoveOrSize(message.window, static_cast<SysCommand>(message.wParam));
                    break;
            }
            return 0;
        case MessageKind::Paint: {
            PaintSurface surface = BeginPaint(message.window);
            EndPaint(surface);
            return 0;
        }
        case MessageKind::QueryEndSession:
            // A procedure that does not handle the question agrees to the end of the session; 0
            // would refuse it.
            return 1;
        default:
            // For the create message 0 means consent, as CreateWindow gives up only on -1.
            return 0;
    }
}

}  // namespace wsys
