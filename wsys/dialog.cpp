/*
 * Builds dialogs from registered templates on Qt widgets and turns what happens to the controls
 * into Command messages for the dialog's procedure. OpenDialog makes the window, lays out and
 * shows the controls, then sends InitDialog; DialogBox waits in a modal loop until EndDialog sets
 * the ended flag, while CreateDialog returns at once and DestroyDialog closes. Open dialogs sit in
 * one list that the functions search by handle, because a procedure may close a dialog during a
 * notification. The remaining functions read and change controls by id, or act as the user for the
 * driver.
 */
#include "wsys/dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QTimer>
#include <map>
#include <memory>

#include "wsys/application.h"
#include "wsys/detail.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys {
namespace {

// One control of an open dialog: its own copy of the template's entry, and the widget, which
// belongs to Qt's widget tree.
struct ControlData {
    ControlTemplate form;
    QWidget* widget = nullptr;
    int group = 0;  // radio buttons: the index of the first radio button of their group
};

// The state of one open dialog, from NewDialog until CloseDialog erases it. Each is held by a
// unique_ptr, so its address stays the same while the list of open dialogs grows.
struct DialogData {
    WindowHandle handle = 0;
    std::string name;
    // Not owned here; it becomes null when Qt destroys the widget along with the owner's window.
    QDialog* widget = nullptr;
    std::vector<ControlData> controls;
    // Set once. The modal loop watches it, and from then on Notify sends nothing.
    bool ended = false;
    int result = 0;
    int programmaticChange = 0;        // list box changes made by the program notify nothing
    QPointer<QWidget> previousActive;  // the window active when the dialog opened
    QLabel* hint = nullptr;            // what a field refused, below the controls
    int hintFor = 0;
    // Taken when a hint first appears, to bring the dialog back to its size when the hint goes.
    int heightWithoutHint = 0;
};

std::map<std::string, DialogTemplate>& Templates() {
    static std::map<std::string, DialogTemplate> templates;
    return templates;
}

// Open dialogs, outermost first.
std::vector<std::unique_ptr<DialogData>> openDialogs;

// Depth of focus notifications being handled: a focus move asked for meanwhile waits until
// the focus change in progress is over, or Qt would undo it.
int focusNotifications = 0;

// Null for a handle that is not open. Callbacks keep the handle and come here again, since a kept
// pointer would dangle once CloseDialog has erased the entry.
DialogData* FindDialog(WindowHandle dialog) {
    for (auto& data : openDialogs) {
        if (data->handle == dialog) return data.get();
    }
    return nullptr;
}

// With duplicate ids the first control in template order is found, so the later ones cannot be
// reached by id.
ControlData* FindControl(WindowHandle dialog, int id) {
    DialogData* data = FindDialog(dialog);
    if (data == nullptr) return nullptr;
    for (ControlData& control : data->controls) {
        if (control.form.id == id) return &control;
    }
    return nullptr;
}

// The control's kind decides the cast, so it must match the widget that was laid out for it. The
// default branch is for the push buttons, check boxes and radio buttons, which share a base class.
std::string TextOf(const ControlData& control) {
    QWidget* widget = control.widget;
    switch (control.form.kind) {
        case ControlKind::Edit:
            return detail::FromQt(static_cast<QLineEdit*>(widget)->text());
        case ControlKind::Label:
        case ControlKind::CentredLabel:
            return detail::FromQt(static_cast<QLabel*>(widget)->text());
        case ControlKind::GroupBox:
            return detail::FromQt(static_cast<QGroupBox*>(widget)->title());
        // A list box has the current line as its text, or nothing while no line is current.
        case ControlKind::ListBox: {
            QListWidgetItem* item = static_cast<QListWidget*>(widget)->currentItem();
            return item != nullptr ? detail::FromQt(item->text()) : std::string();
        }
        case ControlKind::BlackRect:
            return std::string();
        default:
            return detail::FromQt(static_cast<QAbstractButton*>(widget)->text());
    }
}

// 0 is unchecked, 1 checked and 2 partly checked; kinds that cannot be checked give 0.
int CheckOf(const ControlData& control) {
    if (control.form.kind == ControlKind::CheckBox ||
        control.form.kind == ControlKind::ThreeState) {
        switch (static_cast<QCheckBox*>(control.widget)->checkState()) {
            case Qt::Unchecked:
                return 0;
            case Qt::Checked:
                return 1;
            case Qt::PartiallyChecked:
                return 2;
        }
    }
    if (control.form.kind == ControlKind::Radio) {
        return static_cast<QRadioButton*>(control.widget)->isChecked() ? 1 : 0;
    }
    return 0;
}

// Sends a control's event to the dialog's procedure, unless the dialog has ended or gone. The
// procedure may close the dialog in this call, so callers must not use its data afterwards without
// finding it again.
void Notify(WindowHandle dialog, int id, wsys::Notify code) {
    DialogData* data = FindDialog(dialog);
    if (data == nullptr || data->ended) return;
    SendMessage(dialog, MessageKind::Command, id, static_cast<std::intptr_t>(code));
}

bool TakesFocus(const ControlData& control) {
    ControlKind kind = control.form.kind;
    return control.widget->isEnabled() && detail::IsFocusableKind(kind);
}

bool IsRadio(const ControlData& control) {
    return control.form.kind == ControlKind::Radio;
}

bool IsChecked(const ControlData& control) {
    return static_cast<QRadioButton*>(control.widget)->isChecked();
}

// Tab reaches a group of radio buttons at its checked button (the first enabled one while
// none is checked); the arrow keys move within the group.
void SetRadioTabStops(DialogData& data) {
    for (std::size_t start = 0; start < data.controls.size(); ++start) {
        const ControlData& first = data.controls[start];
        // Only the first button of a group carries its own index as group number, so each group is
        // handled once.
        if (!IsRadio(first) || first.group != static_cast<int>(start)) continue;
        QWidget* stop = nullptr;
        for (std::size_t i = start; i < data.controls.size(); ++i) {
            ControlData& control = data.controls[i];
            if (!IsRadio(control) || control.group != first.group) break;
            // First every button of the group is taken out of the Tab order, then the one chosen
            // below is put back.
            control.widget->setFocusPolicy(Qt::ClickFocus);
            if (!control.widget->isEnabled()) continue;
            // The first enabled button is kept for the case that none is checked; a checked one
            // further on replaces it.
            if (IsChecked(control) || stop == nullptr) stop = control.widget;
        }
        if (stop != nullptr) stop->setFocusPolicy(Qt::StrongFocus);
    }
}

// An automatic radio button: checking it unchecks the rest of its group.
void CheckInGroup(DialogData& data, const ControlData& chosen) {
    // setChecked emits no clicked signal, so the changes made here do not come back as
    // notifications.
    for (ControlData& control : data.controls) {
        if (IsRadio(control) && control.group == chosen.group) {
            static_cast<QRadioButton*>(control.widget)->setChecked(&control == &chosen);
        }
    }
    SetRadioTabStops(data);
}

// The enabled radio button of the same group `step` places after (or before) `from`, round
// the group's end; `from` itself when it is alone.
ControlData* NeighbourInGroup(DialogData& data, const ControlData& from, int step) {
    // The group's end wraps round: with three enabled buttons, a step of -1 from the first gives
    // (0 - 1 + 3) % 3 = 2, the last. Adding the count keeps the value from going negative, which %
    // would pass on.
    std::vector<ControlData*> group;
    std::size_t at = 0;
    for (ControlData& control : data.controls) {
        if (!IsRadio(control) || control.group != from.group) continue;
        // Taken before the button is added, so it is the place the button is about to get.
        if (&control == &from) at = group.size();
        // The starting button is kept even when disabled, so the list is never empty and the
        // division below never has a zero count.
        if (control.widget->isEnabled() || &control == &from) group.push_back(&control);
    }
    const auto count = static_cast<int>(group.size());
    return group[static_cast<std::size_t>((static_cast<int>(at) + step + count) % count)];
}

void RadioClicked(WindowHandle dialog, int id) {
    DialogData* data = FindDialog(dialog);
    ControlData* control = FindControl(dialog, id);
    if (data == nullptr || control == nullptr) return;
    // The group is set before the notification, so a procedure that asks for the checked button
    // sees the new one.
    CheckInGroup(*data, *control);
    Notify(dialog, id, wsys::Notify::Clicked);
}

// Up and Left step back, Down and Right step forward; 0 means the key is no arrow.
int ArrowStep(int key) {
    if (key == Qt::Key_Up || key == Qt::Key_Left) return -1;
    if (key == Qt::Key_Down || key == Qt::Key_Right) return 1;
    return 0;
}

// The arrow keys move the focus to the neighbouring radio button of the group, which checks it.
bool MoveInRadioGroup(WindowHandle dialog, int id, int step) {
    DialogData* data = FindDialog(dialog);
    ControlData* from = FindControl(dialog, id);
    if (data == nullptr || from == nullptr) return false;
    // No check is set here. FocusWatcher sees the focus arrive for a reason other than the mouse
    // and treats it as a click, which checks and notifies.
    NeighbourInGroup(*data, *from, step)->widget->setFocus(Qt::TabFocusReason);
    return true;
}

// A button's mnemonic presses it at once (Qt would wait a moment, showing it pressed); a letter
// that two controls share only moves the focus, to each in turn. A radio button the focus
// reached is already checked by that.
void PressByMnemonic(QAbstractButton* button, bool ambiguous) {
    // The focus moves before the click, so an edit field that loses it reports that before the
    // button reports its click.
    button->setFocus(Qt::ShortcutFocusReason);
    if (ambiguous) return;
    if (qobject_cast<QRadioButton*>(button) != nullptr && button->isChecked()) return;
    button->click();
}

// The old system's focus notifications: edit fields report gaining and losing the focus, and
// the focus arriving on an unchecked radio button (not by the mouse) is a click on it.
class FocusWatcher : public QObject {
  public:
    // The watcher is a child of the widget it watches and is deleted with it.
    FocusWatcher(WindowHandle dialog, int id, ControlKind kind, QObject* parent)
        : QObject(parent), dialog_(dialog), id_(id), kind_(kind) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Shortcut:
                // True swallows the shortcut, so Qt does not press the button a second time in its
                // own way.
                return detail::IsButtonKind(kind_) &&
                       Pressed(static_cast<QAbstractButton*>(watched),
                               *static_cast<QShortcutEvent*>(event));
            case QEvent::KeyPress:
                return kind_ == ControlKind::Radio && Stepped(*static_cast<QKeyEvent*>(event));
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                FocusMoved(watched, *static_cast<QFocusEvent*>(event));
                // The notification is an addition; the widget must still handle its own focus
                // event.
                return false;
            default:
                return false;
        }
    }

  private:
    static bool Pressed(QAbstractButton* button, const QShortcutEvent& shortcut) {
        PressByMnemonic(button, shortcut.isAmbiguous());
        return true;
    }

    // An arrow key within a group of radio buttons.
    bool Stepped(const QKeyEvent& key) {
        // Other keys, and arrows with a modifier, go on to the widget as usual.
        const int step = ArrowStep(key.key());
        return step != 0 && key.modifiers() == Qt::NoModifier &&
               MoveInRadioGroup(dialog_, id_, step);
    }

    void FocusMoved(QObject* watched, const QFocusEvent& focus) {
        const Qt::FocusReason reason = focus.reason();
        // The dialog as a whole losing or regaining activation moves no focus between controls.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
        // While this is above zero, SetDlgItemFocus and FocusRefusedDlgItem put off their focus
        // move. It is a counter because one notification can cause another.
        ++focusNotifications;
        if (kind_ == ControlKind::Edit) {
            // KillFocus is the moment at which a procedure can check the field and send the focus
            // back to it.
            Notify(dialog_, id_,
                   focus.gotFocus() ? wsys::Notify::SetFocus : wsys::Notify::KillFocus);
        } else if (kind_ == ControlKind::Radio && focus.gotFocus() &&
                   reason != Qt::MouseFocusReason &&
                   !static_cast<QRadioButton*>(watched)->isChecked()) {
            RadioClicked(dialog_, id_);
        }
        --focusNotifications;
    }

    // A handle and an id, not pointers: each event looks the dialog up afresh and does nothing
    // when it is gone.
    WindowHandle dialog_;
    int id_;
    ControlKind kind_;
};

// Esc and the window's close button are the Cancel command; nothing ends the dialog but
// EndDialog.
class DialogWidget : public QDialog {
  public:
    // Takes the address of the handle because the widget is made first: NewDialog fills the handle
    // in only when the window is registered. The DialogData that holds it stays at one address.
    DialogWidget(WindowHandle* handle, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
          handle_(handle) {}
    // Qt calls this for Esc and for closing the window. The base class is not called, so the
    // dialog stays open until the procedure decides otherwise.
    void reject() override {
        SendMessage(*handle_, MessageKind::Command, kIdCancel,
                    static_cast<std::intptr_t>(wsys::Notify::Clicked));
    }
    // Empty so that Qt's own acceptance cannot hide the dialog behind the procedure's back.
    void accept() override {}

  private:
    WindowHandle* handle_;
};

// A list box reports the user's choice of a line, not the program's, and double clicks.
void ConnectListBox(WindowHandle dialog, int id, QListWidget* list) {
    // The signal comes for changes by the program too; the counter in the dialog's data tells them
    // apart.
    QObject::connect(list, &QListWidget::currentRowChanged, [dialog, id](int) {
        DialogData* owner = FindDialog(dialog);
        if (owner != nullptr && owner->programmaticChange == 0)
            Notify(dialog, id, wsys::Notify::SelChange);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked,
                     [dialog, id] { Notify(dialog, id, wsys::Notify::DoubleClick); });
}

// The signals are chosen so that only the user's actions notify: textEdited stays silent on
// setText, and clicked stays silent on setChecked. The setters in this module may therefore be
// called from a procedure without starting it again.
void ConnectNotifications(DialogData& data, const ControlData& control) {
    WindowHandle dialog = data.handle;
    int id = control.form.id;
    QWidget* widget = control.widget;
    widget->installEventFilter(new FocusWatcher(dialog, id, control.form.kind, widget));
    switch (control.form.kind) {
        case ControlKind::Edit:
            QObject::connect(static_cast<QLineEdit*>(widget), &QLineEdit::textEdited,
                             [dialog, id] { Notify(dialog, id, wsys::Notify::Change); });
            break;
        case ControlKind::Radio:
            // A radio button goes through RadioClicked, not straight to Notify, because its group
            // must be brought up to date first.
            QObject::connect(static_cast<QRadioButton*>(widget), &QRadioButton::clicked,
                             [dialog, id] { RadioClicked(dialog, id); });
            break;
        case ControlKind::Button:
        case ControlKind::DefaultButton:
        case ControlKind::CheckBox:
        case ControlKind::ThreeState:
            QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked,
                             [dialog, id] { Notify(dialog, id, wsys::Notify::Clicked); });
            break;
        case ControlKind::ListBox:
            ConnectListBox(dialog, id, static_cast<QListWidget*>(widget));
            break;
        case ControlKind::Label:
        case ControlKind::CentredLabel:
        case ControlKind::GroupBox:
        case ControlKind::BlackRect:
            break;
    }
}

// Widgets and template entries match by index. For radio, radio, label, radio the group numbers
// are 0, 0, -1 and 3: the label ends the first group.
void BuildControls(DialogData& data, const DialogTemplate& dialog) {
    const std::vector<QWidget*> widgets = detail::LayOutDialog(dialog, data.widget);
    int groupStart = -1;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ControlTemplate& form = dialog.controls[i];
        const int index = static_cast<int>(i);
        const bool radio = form.kind == ControlKind::Radio;
        // A group runs over consecutive radio buttons; a control marked as group starts a new one.
        if (!radio) groupStart = -1;
        if (radio && (groupStart < 0 || form.group)) groupStart = index;
        data.controls.push_back(ControlData{form, widgets[i], groupStart});
    }
    // Done when the list is complete; the tab stops come last because they need the group numbers
    // of all controls.
    for (const ControlData& control : data.controls)
        ConnectNotifications(data, control);
    SetRadioTabStops(data);
}

// A dialog's place is relative to its owner's client area: a window's view, or the widget of
// a dialog that opens another one.
QPoint DialogPosition(WindowHandle owner, const Rect& pixels) {
    detail::WindowData* w = detail::Find(owner);
    // A window shows its client area in its view; a dialog without one uses the host widget. With
    // no owner the rectangle is taken as a place on the screen.
    QWidget* client = w == nullptr ? nullptr : w->view != nullptr ? w->view : w->host;
    if (client == nullptr) return QPoint(pixels.left, pixels.top);
    return client->mapToGlobal(QPoint(pixels.left, pixels.top));
}

void FocusFirstControl(DialogData& data) {
    for (ControlData& control : data.controls) {
        if (TakesFocus(control)) {
            control.widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The id of the control that FocusFirstControl would choose, sent along with InitDialog; 0 when no
// control can take the focus.
int FirstFocusableId(const DialogData& data) {
    for (const ControlData& control : data.controls) {
        if (TakesFocus(control)) return control.form.id;
    }
    return 0;
}

// A dialog of the template among the open ones, its window made, nothing shown yet; null when
// no window can be made.
DialogData* NewDialog(const DialogTemplate& dialog, WindowHandle owner, const DialogProc& proc) {
    detail::WindowData* ownerData = detail::Find(owner);
    auto owned = std::make_unique<DialogData>();
    DialogData& data = *owned;
    data.name = dialog.name;
    // The owner's host becomes the Qt parent, so destroying the owner's widget destroys this one
    // too.
    data.widget = new DialogWidget(&data.handle, ownerData != nullptr ? ownerData->host : nullptr);
    data.handle = detail::CreateDialogWindow(dialog.name, proc, data.widget);
    if (data.handle == 0) {
        // The dialog is not in the open list yet, so its widget is disposed of here.
        delete data.widget;
        return nullptr;
    }
    // Moving the pointer leaves the object where it is, so `data` stays valid.
    openDialogs.push_back(std::move(owned));
    // The owner's window going takes the dialog's widget with it: the dialog ends.
    const WindowHandle handle = data.handle;
    QObject::connect(data.widget, &QObject::destroyed, [handle] {
        if (DialogData* gone = FindDialog(handle)) {
            // The controls' widgets go with their parent, so the list that points at them is
            // emptied. Ended with the result -1, a modal loop waiting for this dialog can stop.
            // After an ordinary close the entry is already erased and this finds nothing.
            gone->widget = nullptr;
            gone->controls.clear();
            gone->ended = true;
            gone->result = -1;
        }
    });
    return &data;
}

// Titled, placed over its owner with its controls, shown and made the active window.
void ShowDialog(DialogData& data, const DialogTemplate& dialog, WindowHandle owner,
                Qt::WindowModality modality) {
    // A template without a caption shows the program's title.
    data.widget->setWindowTitle(
        detail::ToQt(dialog.caption.empty() ? ProgramTitle() : dialog.caption));
    data.widget->move(
        DialogPosition(owner, DialogUnitsToPixels(dialog.units, DialogUnitMetrics())));
    // The controls are complete before anything is shown, and they sit at sizes that later
    // functions read, such as the width used for shortening a text.
    BuildControls(data, dialog);
    data.widget->setWindowModality(modality);
    // Must be read before this dialog is activated below, or it would name the dialog itself.
    data.previousActive = QApplication::activeWindow();
    // No control has the focus before initialisation gives it to one.
    data.widget->setFocus(Qt::OtherFocusReason);
    data.widget->show();
    data.widget->activateWindow();
    QApplication::setActiveWindow(data.widget);
    // Let the activation settle first: it would otherwise move the focus after initialisation.
    QCoreApplication::processEvents();
}

DialogData* OpenDialog(const std::string& templateName, WindowHandle owner, const DialogProc& proc,
                       Qt::WindowModality modality) {
    auto found = Templates().find(templateName);
    // An unknown template name opens nothing; DialogBox then returns -1 and CreateDialog 0.
    if (found == Templates().end()) return nullptr;
    DialogData* data = NewDialog(found->second, owner, proc);
    if (data == nullptr) return nullptr;
    ShowDialog(*data, found->second, owner, modality);
    // A non-zero answer asks for the default focus; zero means the procedure has placed the focus
    // itself and it is left alone.
    if (SendMessage(data->handle, MessageKind::InitDialog, FirstFocusableId(*data)) != 0)
        FocusFirstControl(*data);
    return data;
}

// Takes the dialog off the screen and out of the open dialogs; the caller disposes of its widget.
QDialog* CloseDialog(DialogData& data) {
    data.ended = true;  // no more notifications while the controls go
    QDialog* widget = data.widget;
    if (widget != nullptr) widget->hide();
    // Copied out, as is the handle below, because erasing the entry destroys `data`. A QPointer
    // turns null by itself if that window has gone meanwhile.
    const QPointer<QWidget> previous = data.previousActive;
    WindowHandle handle = data.handle;
    DestroyWindow(handle);
    // From here on `data` must not be touched; the widget was saved above for the caller.
    std::erase_if(openDialogs, [handle](const auto& d) { return d->handle == handle; });
    // The window active before gets the activation back (the define dialog that opened the
    // alarm dialog over the main window, say): not every platform hands it back by itself.
    if (previous != nullptr && previous->isVisible()) previous->activateWindow();
    return widget;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialog) {
    // A template registered again under the same name replaces the earlier one.
    Templates()[dialog.name] = dialog;
}

// -1 stands for a dialog that could not open and for a loop that stopped before the dialog ended,
// so a procedure that needs to tell these apart should end with another value.
int DialogBox(const std::string& templateName, WindowHandle owner, const DialogProc& proc) {
    DialogData* data = OpenDialog(templateName, owner, proc, Qt::ApplicationModal);
    if (data == nullptr) return -1;
    bool ended = RunModalLoop([data] { return data->ended; });
    int result = ended ? data->result : -1;
    // The loop is over, so the widget can go at once; deleting null does nothing when the owner
    // has already taken it.
    delete CloseDialog(*data);
    return result;
}

// Returns with the dialog still open; the program's own loop serves it until DestroyDialog.
WindowHandle CreateDialog(const std::string& templateName, WindowHandle owner,
                          const DialogProc& proc) {
    DialogData* data = OpenDialog(templateName, owner, proc, Qt::NonModal);
    return data != nullptr ? data->handle : 0;
}

void DestroyDialog(WindowHandle dialog) {
    // A modeless dialog is often closed from one of its own buttons' notifications: its widget
    // goes once Qt is done with that event.
    DialogData* data = FindDialog(dialog);
    if (data == nullptr) return;
    if (QDialog* widget = CloseDialog(*data)) widget->deleteLater();
}

// Only marks the dialog, so the procedure that calls it can finish its work; DialogBox closes it
// when the loop sees the flag. The first result stands: a second call changes nothing.
void EndDialog(WindowHandle dialog, int result) {
    DialogData* data = FindDialog(dialog);
    if (data == nullptr || data->ended) return;
    data->ended = true;
    data->result = result;
}

WindowHandle ActiveDialog() {
    // The dialog opened last, which is the innermost one.
    return openDialogs.empty() ? 0 : openDialogs.back()->handle;
}

std::string GetDlgItemText(WindowHandle dialog, int id) {
    ControlData* control = FindControl(dialog, id);
    return control != nullptr ? TextOf(*control) : std::string();
}

// Kinds without a text of their own, the list box and the black rectangle, ignore the call.
void SetDlgItemText(WindowHandle dialog, int id, const std::string& text) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr) return;
    QWidget* widget = control->widget;
    QString qtext = detail::ToQt(text);
    switch (control->form.kind) {
        case ControlKind::Edit:
            static_cast<QLineEdit*>(widget)->setText(qtext);
            break;
        case ControlKind::Label:
        case ControlKind::CentredLabel:
            static_cast<QLabel*>(widget)->setText(qtext);
            break;
        case ControlKind::GroupBox:
            static_cast<QGroupBox*>(widget)->setTitle(qtext);
            break;
        case ControlKind::ListBox:
        case ControlKind::BlackRect:
            break;
        default:
            static_cast<QAbstractButton*>(widget)->setText(qtext);
            break;
    }
}

void SetDlgItemTextElided(WindowHandle dialog, int id, const std::string& text, Elide where) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr) return;
    // Measures against the control's present width in pixels and the dialog font, so what
    // GetDlgItemText returns later is the shortened text.
    SetDlgItemText(dialog, id, ElideText(DialogFont(), text, control->widget->width(), where));
}

int IsDlgButtonChecked(WindowHandle dialog, int id) {
    ControlData* control = FindControl(dialog, id);
    return control != nullptr ? CheckOf(*control) : 0;
}

void CheckDlgButton(WindowHandle dialog, int id, int state) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr) return;
    if (control->form.kind == ControlKind::CheckBox ||
        control->form.kind == ControlKind::ThreeState) {
        // State 2 counts only for a three-state box; on a plain check box it gives unchecked, like
        // 0.
        Qt::CheckState checkState = state == 1 ? Qt::Checked : Qt::Unchecked;
        if (state == 2 && control->form.kind == ControlKind::ThreeState)
            checkState = Qt::PartiallyChecked;
        static_cast<QCheckBox*>(control->widget)->setCheckState(checkState);
    } else if (control->form.kind == ControlKind::Radio) {
        static_cast<QRadioButton*>(control->widget)->setChecked(state != 0);
        // The checked button is the group's tab stop, so the stops are worked out again after
        // every change.
        SetRadioTabStops(*FindDialog(dialog));
    }
}

// The range is inclusive and goes by id, not by the group numbers, so the ids of one group should
// lie together.
void CheckRadioButton(WindowHandle dialog, int first, int last, int id) {
    DialogData* data = FindDialog(dialog);
    if (data == nullptr) return;
    for (ControlData& control : data->controls) {
        if (control.form.kind == ControlKind::Radio && control.form.id >= first &&
            control.form.id <= last) {
            static_cast<QRadioButton*>(control.widget)->setChecked(control.form.id == id);
        }
    }
    SetRadioTabStops(*data);
}

void SetDlgItemLimit(WindowHandle dialog, int id, int limit) {
    ControlData* control = FindControl(dialog, id);
    if (control != nullptr && control->form.kind == ControlKind::Edit)
        static_cast<QLineEdit*>(control->widget)->setMaxLength(limit);
}

void EnableDlgItem(WindowHandle dialog, int id, bool enable) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr) return;
    control->widget->setEnabled(enable);
    // A disabled button cannot be the group's tab stop, and an enabled one may become it.
    if (IsRadio(*control)) SetRadioTabStops(*FindDialog(dialog));
}

bool IsDlgItemEnabled(WindowHandle dialog, int id) {
    ControlData* control = FindControl(dialog, id);
    return control != nullptr && control->widget->isEnabled();
}

void SetDlgItemFocus(WindowHandle dialog, int id) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr) return;
    QWidget* widget = control->widget;
    if (focusNotifications == 0) return widget->setFocus(Qt::OtherFocusReason);
    // A delay of zero runs this when the event loop is next reached, after the focus change in
    // progress. The widget is the timer's context, so nothing runs if it is destroyed first.
    QTimer::singleShot(0, widget, [widget] { widget->setFocus(Qt::OtherFocusReason); });
}

void FocusRefusedDlgItem(WindowHandle dialog, int id) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr) return;
    QWidget* widget = control->widget;
    auto focus = [widget] {
        widget->setFocus(Qt::OtherFocusReason);
        // With the refused text selected, the next key typed replaces it.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    };
    if (focusNotifications == 0) return focus();
    QTimer::singleShot(0, widget, focus);
}

int GetDlgItemFocus(WindowHandle dialog) {
    DialogData* data = FindDialog(dialog);
    if (data == nullptr) return 0;
    for (const ControlData& control : data->controls) {
        if (control.widget->hasFocus()) return control.form.id;
    }
    return 0;
}

// Shows a note in a strip added below the controls, or takes it away when the text is empty. The
// dialog has at most one hint: a new one takes over the label and the id.
void SetDlgItemHint(WindowHandle dialog, int id, const std::string& text) {
    DialogData* data = FindDialog(dialog);
    if (data == nullptr || data->widget == nullptr) return;
    if (text.empty()) {
        // Id 0 clears whatever hint is shown; another id clears only its own, so a field found
        // correct does not remove the note about a different field.
        if (data->hint == nullptr || (id != 0 && id != data->hintFor)) return;
        delete data->hint;
        data->hint = nullptr;
        data->hintFor = 0;
        data->widget->setFixedHeight(data->heightWithoutHint);
        return;
    }
    if (data->hint == nullptr) {
        // Done only when the label is made. Measuring again while a hint is shown would include
        // the strip, and the dialog would grow with each new text.
        data->heightWithoutHint = data->widget->height();
        data->hint = new QLabel(data->widget);
        data->hint->setWordWrap(true);
        data->hint->setFrameShape(QFrame::Box);
        data->hint->setMargin(2);
        data->hint->setAutoFillBackground(true);
        QPalette colours = data->hint->palette();
        colours.setColor(QPalette::Window, QColor(255, 255, 225));
        data->hint->setPalette(colours);
    }
    data->hintFor = id;
    data->hint->setText(detail::ToQt(text));
    const int margin = DialogUnitMetrics().averageCharWidth / 2;
    const int width = data->widget->width() - 2 * margin;
    // The text wraps, so its height follows from the width that is left between the margins.
    const int height = data->hint->heightForWidth(width);
    data->hint->setGeometry(margin, data->heightWithoutHint, width, height);
    // With a height of 200 before, a margin of 3 and a label 20 high, the label starts at 200 and
    // the dialog becomes 223 high.
    data->widget->setFixedHeight(data->heightWithoutHint + height + margin);
    data->hint->show();
}

HintView DialogHint(WindowHandle dialog) {
    DialogData* data = FindDialog(dialog);
    // Id 0 and an empty text mean no hint, which is what PrintDialog tests for.
    if (data == nullptr || data->hint == nullptr) return HintView{};
    return HintView{data->hintFor, detail::FromQt(data->hint->text())};
}

int ListBoxAddString(WindowHandle dialog, int id, const std::string& text) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr || control->form.kind != ControlKind::ListBox) return -1;
    auto* list = static_cast<QListWidget*>(control->widget);
    list->addItem(detail::ToQt(text));
    // The line is added at the end, so its index is the new count less one; -1 above says that
    // there is no such list box.
    return list->count() - 1;
}

void ListBoxReset(WindowHandle dialog, int id) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr || control->form.kind != ControlKind::ListBox) return;
    // Emptying the list changes the current row, which would otherwise reach the procedure as the
    // user's choice.
    ++FindDialog(dialog)->programmaticChange;
    static_cast<QListWidget*>(control->widget)->clear();
    --FindDialog(dialog)->programmaticChange;
}

void ListBoxSetSelection(WindowHandle dialog, int id, int index) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr || control->form.kind != ControlKind::ListBox) return;
    // The counter goes up and down around the one call, so a selection set by the program is not
    // notified, while the user's next one is.
    ++FindDialog(dialog)->programmaticChange;
    static_cast<QListWidget*>(control->widget)->setCurrentRow(index);
    --FindDialog(dialog)->programmaticChange;
}

int ListBoxSelection(WindowHandle dialog, int id) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr || control->form.kind != ControlKind::ListBox) return -1;
    // Qt gives -1 while no line is current, the same value as for a control that is no list box.
    return static_cast<QListWidget*>(control->widget)->currentRow();
}

// Acts as the user would: the focus moves first, then the line is chosen, then the double click is
// reported. Choosing the line that is already current changes nothing and so sends no SelChange.
void ClickListBoxLine(WindowHandle dialog, int id, int index, bool doubleClick) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr || control->form.kind != ControlKind::ListBox) return;
    auto* list = static_cast<QListWidget*>(control->widget);
    QListWidgetItem* item = list->item(index);
    // An index outside the list has no item, and the click is dropped.
    if (item == nullptr) return;
    list->setFocus(Qt::MouseFocusReason);
    list->setCurrentItem(item);  // the user's choice: it notifies
    if (doubleClick) emit list->itemDoubleClicked(item);
}

std::string DialogName(WindowHandle dialog) {
    DialogData* data = FindDialog(dialog);
    return data != nullptr ? data->name : std::string();
}

std::string DialogCaption(WindowHandle dialog) {
    DialogData* data = FindDialog(dialog);
    // The widget can be null while the entry still exists, after the owner's window has gone.
    return data != nullptr && data->widget != nullptr ? detail::FromQt(data->widget->windowTitle())
                                                      : std::string();
}

std::vector<ControlView> DialogControls(WindowHandle dialog) {
    std::vector<ControlView> views;
    DialogData* data = FindDialog(dialog);
    if (data == nullptr) return views;
    for (const ControlData& control : data->controls) {
        // QRect's right and bottom are the last pixels inside, while Rect ends one past them: left
        // 10 and width 50 give a right of 59, stored as 60.
        QRect g = control.widget->geometry();
        views.push_back(ControlView{control.form.id,
                                    control.form.kind,
                                    TextOf(control),
                                    CheckOf(control),
                                    control.widget->isEnabled(),
                                    control.widget->hasFocus(),
                                    Rect{g.left(), g.top(), g.right() + 1, g.bottom() + 1},
                                    {}});
        // The items were left empty above and are filled only for a list box.
        if (control.form.kind != ControlKind::ListBox) continue;
        auto* list = static_cast<QListWidget*>(control.widget);
        for (int i = 0; i < list->count(); ++i)
            views.back().items.push_back(detail::FromQt(list->item(i)->text()));
    }
    return views;
}

std::vector<WindowHandle> OpenDialogs() {
    std::vector<WindowHandle> handles;
    for (const auto& data : openDialogs)
        handles.push_back(data->handle);
    return handles;
}

void ClickDlgItem(WindowHandle dialog, int id) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr || !detail::IsButtonKind(control->form.kind) ||
        !control->widget->isEnabled())
        return;
    // The focus leaves the old field as on a real press, so its KillFocus notification comes
    // before the click. The reason is the mouse, so a radio button is not clicked by the focus
    // alone.
    control->widget->setFocus(Qt::MouseFocusReason);
    // Between a real press and its release the loop runs: a field that lost the focus and took
    // it back has done so before the button reports the click.
    QCoreApplication::processEvents();
    // The events just handled may have closed the dialog, so the control is looked up again before
    // its pointer is used.
    if (FindControl(dialog, id) == control) static_cast<QAbstractButton*>(control->widget)->click();
}

// Replaces the field's text through key presses and not setText, so the procedure gets the Change
// notifications that a person's typing causes.
void TypeDlgItemText(WindowHandle dialog, int id, const std::string& text) {
    ControlData* control = FindControl(dialog, id);
    if (control == nullptr || control->form.kind != ControlKind::Edit) return;
    control->widget->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Handling the events may have closed the dialog; the old pointer is good only if the lookup
    // still gives it.
    if (FindControl(dialog, id) != control) return;
    static_cast<QLineEdit*>(control->widget)->selectAll();
    // Backspace on the full selection empties the field, so an empty `text` leaves it empty.
    detail::PressKey(control->widget, KeyStroke{Key::Backspace});
    detail::TypeText([control] { return control->widget; }, text);
}

// The words the dialog dump shows for "kind". They are printed between quotes without escaping, so
// they must hold no quote or backslash.
const char* ControlKindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
            return "edit";
        case ControlKind::Button:
            return "button";
        case ControlKind::DefaultButton:
            return "default button";
        case ControlKind::Radio:
            return "radio";
        case ControlKind::CheckBox:
            return "check box";
        case ControlKind::ThreeState:
            return "three-state box";
        case ControlKind::Label:
            return "label";
        case ControlKind::CentredLabel:
            return "centred label";
        case ControlKind::GroupBox:
            return "group box";
        case ControlKind::ListBox:
            return "list box";
        case ControlKind::BlackRect:
            return "black rectangle";
    }
    return "";
}

}  // namespace wsys
