/*
 * Gives a window a scroll bar that turns the user's steps and drags into posted HScroll or VScroll
 * messages. Steps go from Qt's signals through Act and Step to Report, drags straight to Report.
 * The public functions reach the bar through BarOf, and for a window without one they do nothing
 * or return zeros. Range and position are kept in the Qt widget alone. ScrollLikeTheMouse triggers
 * the same Qt actions, so it produces the same messages.
 */
#include "wsys/scrollbar.h"

#include <QMouseEvent>
#include <QScrollBar>

#include "wsys/detail.h"
#include "wsys/metrics.h"
#include "wsys/queue.h"

namespace wsys {
namespace {

// A bar that reports instead of moving: each step or page is cancelled and sent to the window,
// the dragged thumb reports where it is, and releasing the mouse ends the scrolling.
class ReportingScrollBar : public QScrollBar {
  public:
    ReportingScrollBar(WindowHandle window, Qt::Orientation orientation, QWidget* parent)
        : QScrollBar(orientation, parent), window_(window) {
        setFocusPolicy(Qt::NoFocus);
        // With tracking off, value() keeps its old position while the thumb is dragged, which is
        // why the release handler below reads sliderPosition() instead.
        setTracking(false);
        setRange(0, 0);
        setPageStep(1);
        connect(this, &QAbstractSlider::actionTriggered, [this](int action) { Act(action); });
        connect(this, &QAbstractSlider::sliderMoved,
                [this](int position) { Report(ScrollCode::ThumbTrack, position); });
        connect(this, &QAbstractSlider::sliderReleased,
                [this] { Report(ScrollCode::ThumbPosition, sliderPosition()); });
    }

    void Released() { Report(ScrollCode::EndScroll, 0); }

  protected:
    // The base class goes first: it ends a drag and so posts ThumbPosition, which has to come
    // before EndScroll.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QScrollBar::mouseReleaseEvent(event);
        Released();
    }

  private:
    void Act(int action) {
        switch (action) {
            case SliderSingleStepSub:
                return Step(ScrollCode::LineUp);
            case SliderSingleStepAdd:
                return Step(ScrollCode::LineDown);
            case SliderPageStepSub:
                return Step(ScrollCode::PageUp);
            case SliderPageStepAdd:
                return Step(ScrollCode::PageDown);
            default:
                return;
        }
    }

    // When actionTriggered arrives, Qt has moved the slider position but not yet the value, so
    // putting the position back cancels the step. With the bar at 5, LineDown proposes 6, Step
    // restores 5 and posts LineDown with 5; the program then sets the new position.
    void Step(ScrollCode code) {
        setSliderPosition(value());
        Report(code, value());
    }

    void Report(ScrollCode code, int position) {
        MessageKind kind =
            orientation() == Qt::Horizontal ? MessageKind::HScroll : MessageKind::VScroll;
        PostMessage(window_, kind, static_cast<std::intptr_t>(code), position);
    }

    WindowHandle window_;
};

// The cast relies on scrollBar holding nothing but bars made by CreateScrollBar.
ReportingScrollBar* BarOf(WindowHandle window) {
    detail::WindowData* w = detail::Find(window);
    return w != nullptr ? static_cast<ReportingScrollBar*>(w->scrollBar) : nullptr;
}

}  // namespace

namespace detail {

QScrollBar* CreateScrollBar(WindowData& window, QWidget* parent) {
    if (window.scrollBars == ScrollBars::None) return nullptr;
    Qt::Orientation orientation =
        window.scrollBars == ScrollBars::Horizontal ? Qt::Horizontal : Qt::Vertical;
    auto* bar = new ReportingScrollBar(window.handle, orientation, parent);
    bar->setEnabled(false);
    return bar;
}

int ScrollBarThickness(const WindowData& window) {
    switch (window.scrollBars) {
        case ScrollBars::None:
            return 0;
        case ScrollBars::Horizontal:
            return GetSystemMetric(Metric::HScrollHeight);
        case ScrollBars::Vertical:
            return GetSystemMetric(Metric::VScrollWidth);
    }
    return 0;
}

}  // namespace detail

// Qt pulls the current value into the new range: a bar at 40 given 0 to 30 ends at 30, and no
// message reports it.
void SetScrollRange(WindowHandle window, int minimum, int maximum) {
    if (ReportingScrollBar* bar = BarOf(window)) {
        bar->setRange(minimum, maximum);
        bar->setEnabled(minimum < maximum);
    }
}

ScrollRange GetScrollRange(WindowHandle window) {
    ReportingScrollBar* bar = BarOf(window);
    return bar != nullptr ? ScrollRange{bar->minimum(), bar->maximum()} : ScrollRange{};
}

void SetScrollPos(WindowHandle window, int position) {
    if (ReportingScrollBar* bar = BarOf(window)) bar->setValue(position);
}

int GetScrollPos(WindowHandle window) {
    ReportingScrollBar* bar = BarOf(window);
    return bar != nullptr ? bar->value() : 0;
}

bool HasScrollBar(WindowHandle window) {
    return BarOf(window) != nullptr;
}

void ScrollLikeTheMouse(WindowHandle window, ScrollAction action, int position) {
    ReportingScrollBar* bar = BarOf(window);
    // A disabled bar ignores the mouse, so not even EndScroll is posted.
    if (bar == nullptr || !bar->isEnabled()) return;
    switch (action) {
        case ScrollAction::LineUp:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case ScrollAction::LineDown:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case ScrollAction::PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case ScrollAction::PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case ScrollAction::Drag:
            // setSliderPosition emits sliderMoved only while the slider is down, so this order
            // gives ThumbTrack, ThumbPosition and, below, EndScroll. A position the thumb already
            // has gives no ThumbTrack.
            bar->setSliderDown(true);
            bar->setSliderPosition(position);
            bar->setSliderDown(false);
            break;
    }
    bar->Released();
}

}  // namespace wsys
