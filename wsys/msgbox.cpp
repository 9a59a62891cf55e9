#include "wsys/msgbox.h"

#include <QApplication>
#include <QMessageBox>

#include "wsys/detail.h"
#include "wsys/queue.h"

namespace wsys {
namespace {

BoxResponder responder;
std::function<void()> beepListener;
Cursor currentCursor = Cursor::Arrow;

struct ButtonPair {
    ov::BoxAnswer answer;
    QMessageBox::StandardButton button;
};

std::vector<ButtonPair> ButtonsOf(ov::BoxButtons buttons) {
    using ov::BoxAnswer;
    switch (buttons) {
        case ov::BoxButtons::Ok:
            return {{BoxAnswer::Ok, QMessageBox::Ok}};
        case ov::BoxButtons::OkCancel:
            return {{BoxAnswer::Ok, QMessageBox::Ok}, {BoxAnswer::Cancel, QMessageBox::Cancel}};
        case ov::BoxButtons::YesNo:
            return {{BoxAnswer::Yes, QMessageBox::Yes}, {BoxAnswer::No, QMessageBox::No}};
        case ov::BoxButtons::YesNoCancel:
            return {{BoxAnswer::Yes, QMessageBox::Yes},
                    {BoxAnswer::No, QMessageBox::No},
                    {BoxAnswer::Cancel, QMessageBox::Cancel}};
    }
    return {};
}

QMessageBox::Icon IconOf(ov::BoxIcon icon) {
    switch (icon) {
        case ov::BoxIcon::None:
            return QMessageBox::NoIcon;
        case ov::BoxIcon::Warning:
            return QMessageBox::Warning;
        case ov::BoxIcon::Information:
            return QMessageBox::Information;
        case ov::BoxIcon::Question:
            return QMessageBox::Question;
        case ov::BoxIcon::Stop:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

ov::BoxAnswer MessageBox(WindowHandle owner, const ov::MessageBoxRequest& box) {
    if (responder) return responder(box);
    if (QApplication::instance() == nullptr) return ov::DefaultAnswer(box);
    detail::WindowData* ownerData = detail::Find(owner);
    auto* dialog =
        new QMessageBox(IconOf(box.icon), detail::ToQt(box.caption), detail::ToQt(box.text),
                        QMessageBox::NoButton, ownerData != nullptr ? ownerData->host : nullptr);
    std::vector<ButtonPair> buttons = ButtonsOf(box.buttons);
    for (const ButtonPair& pair : buttons)
        dialog->addButton(pair.button);
    ov::BoxAnswer fallback = ov::DefaultAnswer(box);
    for (const ButtonPair& pair : buttons) {
        if (pair.answer == fallback) dialog->setDefaultButton(pair.button);
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    bool finished = false;
    QObject::connect(dialog, &QMessageBox::finished, [&finished] { finished = true; });
    dialog->open();
    RunModalLoop([&finished] { return finished; });
    ov::BoxAnswer answer = buttons.back().answer;  // Esc or closing: the last button (Cancel/No/Ok)
    QAbstractButton* clicked = dialog->clickedButton();
    for (const ButtonPair& pair : buttons) {
        if (clicked != nullptr && dialog->standardButton(clicked) == pair.button)
            answer = pair.answer;
    }
    delete dialog;
    return answer;
}

void MessageBeep() {
    if (beepListener) return beepListener();
    if (QApplication::instance() != nullptr) QApplication::beep();
}

Cursor SetCursor(Cursor cursor) {
    Cursor previous = std::exchange(currentCursor, cursor);
    if (previous == cursor || QApplication::instance() == nullptr) return previous;
    if (cursor == Cursor::Hourglass) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    return previous;
}

Cursor CurrentCursor() {
    return currentCursor;
}

Cursor SetWindowCursor(WindowHandle window, Cursor cursor) {
    detail::WindowData* w = detail::Find(window);
    if (w == nullptr) return Cursor::Arrow;
    if (w->view != nullptr) {
        w->view->setCursor(cursor == Cursor::IBeam       ? Qt::IBeamCursor
                           : cursor == Cursor::Hourglass ? Qt::WaitCursor
                                                         : Qt::ArrowCursor);
    }
    return std::exchange(w->cursor, cursor);
}

Cursor GetWindowCursor(WindowHandle window) {
    detail::WindowData* w = detail::Find(window);
    return w != nullptr ? w->cursor : Cursor::Arrow;
}

void SetBoxResponder(BoxResponder newResponder) {
    responder = std::move(newResponder);
}
void SetBeepListener(std::function<void()> listener) {
    beepListener = std::move(listener);
}

}  // namespace wsys
