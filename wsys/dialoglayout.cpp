/*
 * Turns a dialog template into child widgets of a given widget. LayOutDialog measures the dialog
 * unit once, fixes the dialog's size, then makes, places and enables one widget per control in
 * template order. The vector it returns runs parallel to the template's controls, and
 * ConnectMnemonics relies on that when it pairs a label with a later control by index. Sizes pass
 * through DialogUnitsToPixels, using metrics measured on the same font that the dialog is given.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <string_view>

#include "wsys/detail.h"
#include "wsys/dialog.h"

// A dialog's widgets as its template lays them out: the controls in dialog units, their
// mnemonics, and the dialog units themselves.
namespace wsys {

namespace detail {

bool IsButtonKind(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::DefaultButton ||
           kind == ControlKind::Radio || kind == ControlKind::CheckBox ||
           kind == ControlKind::ThreeState;
}

bool IsFocusableKind(ControlKind kind) {
    return IsButtonKind(kind) || kind == ControlKind::Edit || kind == ControlKind::ListBox;
}

}  // namespace detail

namespace {

// Unchecked, checked, indeterminate, as the old three-state boxes cycle.
class ThreeStateBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    // Qt calls this when the box is clicked. The override is needed for the order: QCheckBox
    // itself would go from unchecked to partially checked before checked.
    void nextCheckState() override {
        switch (checkState()) {
            case Qt::Unchecked:
                setCheckState(Qt::Checked);
                break;
            case Qt::Checked:
                setCheckState(Qt::PartiallyChecked);
                break;
            case Qt::PartiallyChecked:
                setCheckState(Qt::Unchecked);
                break;
        }
    }
};

// Check boxes and radio buttons keep their text close to the box, as the old controls did,
// so that short texts in narrow controls (a month grid's "31") are not cut.
class CompactStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One style object serves all the boxes. QWidget::setStyle takes no ownership, so the application
// owns it, and the first call has to come while the application object exists.
QStyle* CheckAndRadioStyle() {
    static QStyle* style = [] {
        auto* compact = new CompactStyle;
        compact->setParent(qApp);
        return compact;
    }();
    return style;
}

// Check boxes and radio buttons, which keep their text close to the box.
QAbstractButton* MakeBoxButton(ControlKind kind, const QString& text, QWidget* parent) {
    QAbstractButton* button = nullptr;
    if (kind == ControlKind::Radio) {
        auto* radio = new QRadioButton(text, parent);
        // Qt would otherwise treat all radio buttons with the same parent as one group, and the
        // controls here are all children of the dialog widget.
        radio->setAutoExclusive(false);  // its group is the dialog's to keep
        button = radio;
    } else if (kind == ControlKind::ThreeState) {
        auto* box = new ThreeStateBox(text, parent);
        box->setTristate(true);
        button = box;
    } else {
        button = new QCheckBox(text, parent);
    }
    button->setStyle(CheckAndRadioStyle());
    return button;
}

QLabel* MakeLabel(ControlKind kind, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // By default QLabel guesses the format, and a text that looks like HTML would be shown as
    // markup.
    label->setTextFormat(Qt::PlainText);
    if (kind == ControlKind::CentredLabel) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// The frame has no border; its black comes from the palette's window colour, which a child widget
// paints only with autoFillBackground on.
QFrame* MakeBlackRule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setAutoFillBackground(true);
    rule->setPalette(QPalette(Qt::black, Qt::black));
    return rule;
}

// The parent owns the new widget. A new ControlKind needs a case here, since LayOutDialog uses the
// result without testing for null.
QWidget* MakeControlWidget(const ControlTemplate& form, QWidget* parent) {
    const QString text = detail::ToQt(form.text);
    switch (form.kind) {
        case ControlKind::Edit:
            return new QLineEdit(text, parent);
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, parent);
            button->setDefault(form.kind == ControlKind::DefaultButton);
            return button;
        }
        case ControlKind::Radio:
        case ControlKind::CheckBox:
        case ControlKind::ThreeState:
            return MakeBoxButton(form.kind, text, parent);
        case ControlKind::Label:
        case ControlKind::CentredLabel:
            return MakeLabel(form.kind, text, parent);
        case ControlKind::GroupBox:
            return new QGroupBox(text, parent);
        case ControlKind::ListBox:
            return new QListWidget(parent);
        case ControlKind::BlackRect:
            return MakeBlackRule(parent);
    }
    return nullptr;
}

bool IsLabel(ControlKind kind) {
    return kind == ControlKind::Label || kind == ControlKind::CentredLabel;
}

// An '&' marks a mnemonic unless it is doubled, which shows one '&'.
bool HasMnemonic(const std::string& text) {
    // Stepping by two passes over both characters of a doubled '&'. In "R&&D &x" the '&' at 1 is
    // doubled, the search resumes at 3, and the '&' at 5 counts because 'x' follows. One at the
    // very end marks nothing.
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 2)) {
        if (at + 1 < text.size() && text[at + 1] != '&') return true;
    }
    return false;
}

// A label's mnemonic moves the focus to the next control that takes it, as on the old system.
void ConnectMnemonics(const DialogTemplate& dialog, const std::vector<QWidget*>& widgets) {
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ControlTemplate& form = dialog.controls[i];
        if (!IsLabel(form.kind) || !HasMnemonic(form.text)) continue;
        for (std::size_t next = i + 1; next < widgets.size(); ++next) {
            const ControlKind kind = dialog.controls[next].kind;
            // Only the kind counts, so labels, group boxes and black rectangles in between are
            // passed over while a disabled edit field is still taken. With no such control after
            // it, the label gets no buddy.
            if (detail::IsFocusableKind(kind)) {
                static_cast<QLabel*>(widgets[i])->setBuddy(widgets[next]);
                break;
            }
        }
    }
}

}  // namespace

namespace detail {

std::vector<QWidget*> LayOutDialog(const DialogTemplate& dialog, QWidget* widget) {
    const TextMetrics units = DialogUnitMetrics();
    // Only the width and height of the dialog's rectangle are used, not its position.
    const Rect size = DialogUnitsToPixels(dialog.units, units);
    widget->setFont(ToQFont(DialogFont()));
    widget->setFixedSize(size.Width(), size.Height());
    std::vector<QWidget*> widgets;
    for (const ControlTemplate& form : dialog.controls) {
        QWidget* control = MakeControlWidget(form, widget);
        const Rect pixels = DialogUnitsToPixels(form.units, units);
        control->setGeometry(pixels.left, pixels.top, pixels.Width(), pixels.Height());
        control->setEnabled(!form.disabled);
        // The controls inside a group box are its siblings, not its children. Lowering it keeps it
        // from covering them when it comes later in the template.
        if (form.kind == ControlKind::GroupBox) control->lower();
        widgets.push_back(control);
    }
    // This waits until all widgets exist, because a buddy comes after its label.
    ConnectMnemonics(dialog, widgets);
    return widgets;
}

}  // namespace detail

ControlTemplate Control(ControlKind kind, int id, std::string text, int x, int y, int w, int h,
                        bool group) {
    return ControlTemplate{kind, id, std::move(text), Rect{x, y, x + w, y + h}, group, false};
}

// A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
// height. Width and height are scaled on their own, so controls of equal size stay equal wherever
// they stand. With a character width of 7, left 5 and width 3 give 8 and 5, so right is 13;
// converting the right edge 8 directly would give 14.
Rect DialogUnitsToPixels(const Rect& units, const TextMetrics& font) {
    int left = units.left * font.averageCharWidth / 4;
    int top = units.top * font.height / 8;
    return Rect{left, top, left + units.Width() * font.averageCharWidth / 4,
                top + units.Height() * font.height / 8};
}

Font DialogFont() {
    return Font{};
}

TextMetrics DialogUnitMetrics() {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    TextMetrics metrics = MeasureFont(DialogFont());
    const int letters = static_cast<int>(kLetters.size());
    // Adding half the divisor rounds to the nearest pixel: 52 letters measuring 350 give 376 / 52
    // = 7, where plain division would give 6.
    metrics.averageCharWidth = (MeasureText(DialogFont(), kLetters).width + letters / 2) / letters;
    return metrics;
}

}  // namespace wsys
