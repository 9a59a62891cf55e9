// The windows' text for the desktop's accessibility bus (Qt Accessibility, AT-SPI on Linux):
// the view of a window that shows text is a list whose items are the rows of its text layer,
// so that a screen reader reads what the pixels show. The item that holds the window's mark
// (a frame where the window draws one, else the inverted text of a selection) is selected, and
// focused while the keyboard is in its window or around it; changes go to the bus as events
// once the drawing that made them is done.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "wsys/detail.h"

namespace wsys {
namespace {

using detail::WindowData;

// What a row says: the runs' texts without their padding, one blank apart.
QString RowText(const TextRow& row) {
    QStringList parts;
    for (const TextRun& run : row.runs) {
        const QString text = detail::ToQt(run.text).trimmed();
        if (!text.isEmpty()) parts << text;
    }
    return parts.join(u' ');
}

// The looks that carry meaning on the screen (a completed event struck out, a fixed time
// underlined, an event that does not fit greyed, the calendar's day framed), said in words.
QString RowLooks(const TextRow& row) {
    QStringList looks;
    for (const TextRun& run : row.runs) {
        QStringList marks;
        if (run.font == FontStyle::Strike) marks << QStringLiteral("struck out");
        if (run.font == FontStyle::Underline) marks << QStringLiteral("underlined");
        if (run.grey) marks << QStringLiteral("greyed");
        if (run.framed) marks << QStringLiteral("framed");
        if (!marks.isEmpty())
            looks << detail::ToQt(run.text).trimmed() + u' ' + marks.join(QStringLiteral(", "));
    }
    return looks.join(QStringLiteral("; "));
}

struct RowReading {
    QString text;
    QString looks;
    bool marked = false;
    QRect rect;  // in the client area
};

// A window's rows as they read now.
std::vector<RowReading> ReadRows(const WindowData& window) {
    const std::vector<TextRow> rows = window.text.Rows();
    bool framing = false;
    for (const TextRun& run : window.text.Runs())
        framing = framing || run.framed;
    std::vector<RowReading> readings;
    for (const TextRow& row : rows) {
        RowReading reading;
        reading.text = RowText(row);
        reading.looks = RowLooks(row);
        for (const TextRun& run : row.runs) {
            reading.marked = reading.marked || (framing ? run.framed : run.inverted);
            reading.rect |= QRect(run.x, run.y, run.width, run.height);
        }
        readings.push_back(reading);
    }
    return readings;
}

int MarkedRow(const std::vector<RowReading>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].marked) return static_cast<int>(i);
    }
    return -1;
}

// The view whose marked row has the keyboard: the view with the focus, or the first view inside
// it, in tree order, that has a marked row (the scheduler keeps the focus on its main window,
// whose schedule windows show the selection).
QWidget* FocusedRowView() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !focus->window()->isActiveWindow()) return nullptr;
    const WindowData* focused = detail::FindByView(focus);
    if (focused == nullptr) return nullptr;
    bool inside = false;
    for (const WindowData* w : detail::WindowsInTreeOrder()) {
        if (w == focused) {
            inside = true;
        } else if (inside) {
            const WindowData* ancestor = w;
            while (ancestor != nullptr && ancestor != focused)
                ancestor = detail::Find(ancestor->parent);
            if (ancestor == nullptr) break;  // past the focused window's descendants
        }
        if (inside && detail::IsShown(*w) && MarkedRow(ReadRows(*w)) >= 0) return w->view;
    }
    return nullptr;
}

// One row of a view, by its index: it reads the window's text layer whenever it is asked.
class RowInterface : public QAccessibleInterface {
  public:
    RowInterface(QWidget* view, int index) : view_(view), index_(index) {}

    bool isValid() const override { return Reading().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override {
        const std::optional<RowReading> row = Reading();
        if (!row) return QString();
        if (kind == QAccessible::Name) return row->text;
        if (kind == QAccessible::Description) return row->looks;
        return QString();
    }

    QRect rect() const override {
        const std::optional<RowReading> row = Reading();
        const WindowData* w = view_ != nullptr ? detail::FindByView(view_) : nullptr;
        if (!row || w == nullptr) return QRect();
        const QPoint origin = view_->mapToGlobal(detail::ClientAreaOrigin(*w));
        return row->rect.translated(origin);
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        const std::optional<RowReading> row = Reading();
        if (!row) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = row->marked;
        state.focused = row->marked && FocusedRowView() == view_;
        state.invisible = !view_->isVisible();
        return state;
    }

  private:
    std::optional<RowReading> Reading() const {
        const WindowData* w = view_ != nullptr ? detail::FindByView(view_) : nullptr;
        if (w == nullptr) return std::nullopt;
        std::vector<RowReading> rows = ReadRows(*w);
        if (index_ >= static_cast<int>(rows.size())) return std::nullopt;
        return rows[static_cast<std::size_t>(index_)];
    }

    QPointer<QWidget> view_;
    int index_;
};

// A window's view: a list of its rows, followed by its child windows' views (and its scroll
// bar). A view with child windows is a pane of them.
class ViewInterface : public QAccessibleWidget {
  public:
    explicit ViewInterface(QWidget* view)
        : QAccessibleWidget(view, QAccessible::List), told_(CurrentRows()) {}

    ~ViewInterface() override {
        for (QAccessible::Id id : rowIds_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override {
        const WindowData* w = Window();
        return w != nullptr && GetChildWindows(w->handle).empty() ? QAccessible::List
                                                                  : QAccessible::Client;
    }

    QString text(QAccessible::Text kind) const override {
        const WindowData* w = Window();
        if (kind == QAccessible::Name && w != nullptr) return detail::ToQt(w->title);
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return RowCount() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override {
        const int rows = RowCount();
        if (index < 0) return nullptr;
        if (index >= rows) return QAccessibleWidget::child(index - rows);
        while (rowIds_.size() <= static_cast<std::size_t>(index)) {
            auto* row = new RowInterface(widget(), static_cast<int>(rowIds_.size()));
            rowIds_.push_back(QAccessible::registerAccessibleInterface(row));
        }
        return QAccessible::accessibleInterface(rowIds_[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::size_t rows = static_cast<std::size_t>(RowCount());
        for (std::size_t i = 0; i < rowIds_.size() && i < rows; ++i) {
            if (QAccessible::accessibleInterface(rowIds_[i]) == child) return static_cast<int>(i);
        }
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : static_cast<int>(rows) + widgetIndex;
    }

    QAccessibleInterface* focusChild() const override {
        const int marked = MarkedRow(CurrentRows());
        return marked >= 0 && FocusedRowView() == widget() ? child(marked) : nullptr;
    }

    // Tells the bus what changed since it was last told: rows come or go, rows read otherwise,
    // the mark moves.
    void Publish() {
        const std::vector<RowReading> rows = CurrentRows();
        if (rows.size() != told_.size()) {
            QAccessibleEvent reorder(widget(), QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reorder);
        }
        for (std::size_t i = 0; i < rows.size() && i < told_.size(); ++i) {
            if (rows[i].text != told_[i].text) Tell(QAccessible::NameChanged, i);
            if (rows[i].looks != told_[i].looks) Tell(QAccessible::DescriptionChanged, i);
            if (rows[i].marked != told_[i].marked) Tell(QAccessible::Selection, i);
        }
        told_ = rows;
    }

    void TellFocus() {
        const int marked = MarkedRow(CurrentRows());
        if (marked >= 0) Tell(QAccessible::Focus, static_cast<std::size_t>(marked));
    }

  private:
    const WindowData* Window() const { return detail::FindByView(widget()); }

    std::vector<RowReading> CurrentRows() const {
        const WindowData* w = Window();
        return w != nullptr ? ReadRows(*w) : std::vector<RowReading>{};
    }

    int RowCount() const { return static_cast<int>(CurrentRows().size()); }

    void Tell(QAccessible::Event kind, std::size_t row) {
        QAccessibleInterface* item = child(static_cast<int>(row));
        if (item == nullptr) return;
        QAccessibleEvent event(item, kind);
        QAccessible::updateAccessibility(&event);
    }

    mutable std::vector<QAccessible::Id> rowIds_;
    std::vector<RowReading> told_;
};

// A window's view reads as its rows; a top-level window's widget is a window of the desktop,
// named by its title.
QAccessibleInterface* ViewFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (detail::FindByView(widget) != nullptr) return new ViewInterface(widget);
    for (const WindowData* w : detail::WindowsInTreeOrder()) {
        if (w->host == widget && w->parent == 0 && !w->dialog)
            return new QAccessibleWidget(widget, QAccessible::Window);
    }
    return nullptr;
}

std::set<WindowHandle>& Changed() {
    static std::set<WindowHandle> changed;
    return changed;
}
bool publishing = false;
QPointer<QWidget> toldFocus;
int toldFocusRow = -1;

ViewInterface* InterfaceOf(QWidget* view) {
    return dynamic_cast<ViewInterface*>(QAccessible::queryAccessibleInterface(view));
}

// Runs once the drawing of the moment is done: every changed window tells its changes, then
// the focus goes to the marked row that has the keyboard when that is another row than before.
void PublishChanges() {
    publishing = false;
    const std::set<WindowHandle> changed = std::exchange(Changed(), {});
    for (WindowHandle handle : changed) {
        WindowData* w = detail::Find(handle);
        if (w == nullptr || w->view == nullptr) continue;
        if (ViewInterface* view = InterfaceOf(w->view)) view->Publish();
    }
    QWidget* focusView = FocusedRowView();
    const WindowData* w = focusView != nullptr ? detail::FindByView(focusView) : nullptr;
    const int row = w != nullptr ? MarkedRow(ReadRows(*w)) : -1;
    if (focusView == toldFocus && row == toldFocusRow) return;
    toldFocus = focusView;
    toldFocusRow = row;
    if (focusView != nullptr)
        if (ViewInterface* view = InterfaceOf(focusView)) view->TellFocus();
}

void SchedulePublishing() {
    if (publishing) return;
    publishing = true;
    QTimer::singleShot(0, qApp, PublishChanges);
}

}  // namespace

namespace detail {

void InstallAccessibility() {
    QAccessible::installFactory(ViewFactory);
}

void AccessibleContentsChanged(const WindowData& window) {
    if (!QAccessible::isActive()) return;
    Changed().insert(window.handle);
    SchedulePublishing();
}

void AccessibleFocusChanged() {
    if (!QAccessible::isActive()) return;
    toldFocus = nullptr;  // the focus event of the view itself came first: tell the row again
    SchedulePublishing();
}

}  // namespace detail
}  // namespace wsys
