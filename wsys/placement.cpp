/*
 * Stores a top-level window's unmaximised rectangle and its maximised state as five numbers in the
 * profile, and restores them. RememberPlacement notes the section, parses the stored text, fits
 * the rectangle to a screen and places the window. KeepPlacement later reads the widget's geometry
 * and writes it back under the noted section; with no section noted it does nothing.
 */
#include "wsys/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <charconv>

#include "wsys/detail.h"
#include "wsys/profile.h"

namespace wsys {
namespace {

constexpr const char* kKey = "Window";
// Smaller than this a window is not given back: its menu and its contents would not show.
constexpr int kSmallest = 100;

Rect ToRect(const QRect& r) {
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The available area of the screen that holds most of the rectangle, or of the first screen.
Rect ScreenArea(const Rect& rect) {
    const QRect wanted(rect.left, rect.top, rect.Width(), rect.Height());
    QScreen* best = QGuiApplication::primaryScreen();
    // Starting from 0, a rectangle that lies on no screen keeps the primary one, and of equal
    // overlaps the first found wins.
    int most = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(wanted);
        if (common.width() * common.height() > most) {
            most = common.width() * common.height();
            best = screen;
        }
    }
    return best != nullptr ? ToRect(best->availableGeometry()) : rect;
}

}  // namespace

// "10,20,640,480,1" becomes the rectangle (10, 20, 650, 500), maximised. Spaces, missing numbers,
// trailing characters and numbers too large for an int give nothing, as does a side below
// kSmallest.
std::optional<Placement> ParsePlacement(const std::string& text) {
    std::array<int, 5> numbers{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc{}) return std::nullopt;
        at = next;
    }
    const auto [left, top, width, height, maximized] = numbers;
    if (at != end || width < kSmallest || height < kSmallest || (maximized != 0 && maximized != 1))
        return std::nullopt;
    return Placement{Rect{left, top, left + width, top + height}, maximized == 1};
}

std::string PlacementText(const Placement& placement) {
    const Rect& r = placement.normal;
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.Width()) +
           "," + std::to_string(r.Height()) + "," + (placement.maximized ? "1" : "0");
}

// The size is limited before the position, which keeps clamp's upper bounds from falling below its
// lower ones. On a 1920 by 1080 screen at (0, 0), an 800 by 600 rectangle at (1500, 900) moves to
// (1120, 480).
Rect WithinScreen(Rect rect, const Rect& screen) {
    const int width = std::min(rect.Width(), screen.Width());
    const int height = std::min(rect.Height(), screen.Height());
    const int left = std::clamp(rect.left, screen.left, screen.right - width);
    const int top = std::clamp(rect.top, screen.top, screen.bottom - height);
    return Rect{left, top, left + width, top + height};
}

void RememberPlacement(WindowHandle window, const std::string& section) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr || w->parent != 0 || w->host == nullptr) return;
    // Set before the profile is read, so that a first run without an entry still saves its place
    // later.
    w->placementSection = section;
    const std::optional<Placement> kept = ParsePlacement(GetProfileString(section, kKey, ""));
    if (!kept) return;
    const Rect screen = ScreenArea(kept->normal);
    detail::PlaceClientArea(*w, WithinScreen(kept->normal, screen), screen, kept->maximized);
}

void KeepPlacement(WindowHandle window) {
    if (const detail::WindowData* w = detail::Find(window); w != nullptr) detail::KeepPlacement(*w);
}

namespace detail {

void KeepPlacement(const WindowData& w) {
    if (w.placementSection.empty()) return;
    if (w.host == nullptr) return;
    const bool maximized = w.host->isMaximized() || w.maximized;
    // While the window is maximised or minimised, its current geometry is not the place to go back
    // to; normalGeometry is.
    const QRect normal = maximized || w.minimized ? w.host->normalGeometry() : w.host->geometry();
    // ParsePlacement would reject such a size, so the entry already in the profile is left as it
    // is.
    if (normal.width() < kSmallest || normal.height() < kSmallest) return;
    WriteProfileString(w.placementSection, kKey,
                       PlacementText(Placement{ToRect(normal), maximized}));
}

}  // namespace detail

}  // namespace wsys
