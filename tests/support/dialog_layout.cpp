#include "tests/support/dialog_layout.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <memory>

#include "wsys/detail.h"

namespace ov::test {
namespace {

using wsys::ControlKind;

struct Placed {
    std::string name;
    bool group = false;
    QRect drawn;   // what the control draws; a group box: its whole rectangle
    QRect inside;  // a group box: the room within its frame and below its title
};

std::string Describe(const wsys::ControlTemplate& form) {
    std::string name = wsys::ControlKindName(form.kind);
    if (form.id >= 0) name += " " + std::to_string(form.id);
    if (!form.text.empty()) name += " \"" + form.text + "\"";
    return name;
}

std::string Pixels(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The room a control's content needs: a label its line of text; a button its text within the
// style's margins; fields and lists a line of text within their frame; a group box its title;
// radio buttons and check boxes as Qt sizes them.
QSize Needed(ControlKind kind, QWidget* widget) {
    const QStyle* style = widget->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    const QFontMetrics metrics = widget->fontMetrics();
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::CentredLabel: {
            const auto* label = static_cast<QLabel*>(widget);
            // A label shows its mnemonic only when it has a control to move the focus to.
            const int flags = label->buddy() != nullptr ? Qt::TextShowMnemonic : 0;
            return QSize(metrics.size(flags, label->text()).width(), metrics.height());
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
            const QString text = static_cast<QAbstractButton*>(widget)->text();
            return metrics.size(Qt::TextShowMnemonic, text) + QSize(2 * margin, 2 * frame);
        }
        case ControlKind::Edit:
        case ControlKind::ListBox:
            return QSize(2 * frame + 1, metrics.height() + 2 * frame);
        case ControlKind::GroupBox:
            return metrics.size(Qt::TextShowMnemonic, static_cast<QGroupBox*>(widget)->title());
        default:
            return widget->sizeHint();
    }
}

// A group box's frame and title as the style draws them, in the dialog's pixels.
void PlaceGroupBox(QGroupBox* box, Placed& placed) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!option.text.isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    const QStyle* style = box->style();
    const QRect frame =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
    const QRect title =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    QRect inside = frame.adjusted(1, 1, -1, -1);
    if (!option.text.isEmpty()) inside.setTop(std::max(inside.top(), title.bottom() + 1));
    placed.group = true;
    placed.drawn = box->geometry();
    placed.inside = inside.translated(box->pos());
}

// What the control draws: its content where it is aligned, or the whole control.
QRect Drawn(ControlKind kind, QWidget* widget, QSize needed) {
    const QRect box = widget->geometry();
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::CentredLabel:
            return QStyle::alignedRect(Qt::LeftToRight, static_cast<QLabel*>(widget)->alignment(),
                                       needed.boundedTo(box.size()), box);
        case ControlKind::Radio:
        case ControlKind::CheckBox:
        case ControlKind::ThreeState:
            return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                       needed.boundedTo(box.size()), box);
        default:
            return box;
    }
}

// Less than two pixels apart: overlapping, touching, or as good as touching.
bool Near(const QRect& a, const QRect& b) {
    return a.adjusted(-2, -2, 2, 2).intersects(b);
}

void CheckPair(const Placed& a, const Placed& b, std::vector<std::string>& problems) {
    if (!a.group && !b.group) {
        if (Near(a.drawn, b.drawn)) problems.push_back(a.name + " runs into " + b.name);
        return;
    }
    const Placed& group = a.group ? a : b;
    const Placed& other = a.group ? b : a;
    if (Near(group.drawn, other.drawn) && !group.inside.contains(other.drawn)) {
        problems.push_back(other.name + " crosses the frame or title of " + group.name);
    }
}

}  // namespace

std::vector<std::string> DialogLayoutProblems(const wsys::DialogTemplate& dialog) {
    auto widget = std::make_unique<QWidget>();
    const std::vector<QWidget*> widgets = wsys::detail::LayOutDialog(dialog, widget.get());
    const QRect room = widget->rect();
    std::vector<std::string> problems;
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ControlKind kind = dialog.controls[i].kind;
        const QSize needed = Needed(kind, widgets[i]);
        Placed control;
        control.name = Describe(dialog.controls[i]);
        if (kind == ControlKind::GroupBox)
            PlaceGroupBox(static_cast<QGroupBox*>(widgets[i]), control);
        else
            control.drawn = Drawn(kind, widgets[i], needed);
        const QSize has = widgets[i]->size();
        if (needed.width() > has.width() || needed.height() > has.height()) {
            problems.push_back(control.name + " needs " + Pixels(needed) + " pixels, has " +
                               Pixels(has));
        }
        if (!room.contains(control.drawn)) problems.push_back(control.name + " leaves the dialog");
        for (const Placed& earlier : placed)
            CheckPair(earlier, control, problems);
        placed.push_back(control);
    }
    return problems;
}

}  // namespace ov::test
