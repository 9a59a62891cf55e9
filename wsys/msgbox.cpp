/*
 * Asks the user a question in a Qt message box and keeps the program's beep and cursor state.
 * MessageBox has three ways, tried in turn: the installed responder, the default answer when there
 * is no QApplication, and a real dialog that it waits for in RunModalLoop. The responder, the beep
 * listener and the current cursor are shared by the whole program, so a responder once set answers
 * later boxes until an empty one replaces it.
 */
#include "wsys/msgbox.h"

#include <QApplication>
#include <QGridLayout>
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

// The order matters: MessageBox starts from the last pair's answer and keeps it when no button was
// clicked. So the list must not be empty, and Cancel or No stands at its end where there is one.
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

// A box is as wide as its text and buttons; a caption longer than that would be cut short
// in the title bar, between the frame's buttons.
void WidenForCaption(QMessageBox& dialog, const std::string& caption) {
    constexpr int kFrameButtons = 120;
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) return;
    const int width = dialog.fontMetrics().horizontalAdvance(detail::ToQt(caption)) + kFrameButtons;
    // A row with no minimum height below the last one, spanning all columns, so it sets a width
    // without getting among the contents. A caption 300 pixels wide asks for 420.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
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
    WidenForCaption(*dialog, box.caption);
    dialog->setWindowModality(Qt::ApplicationModal);
    // The lambdas refer to this local variable, so the function must not return before the loop
    // has ended and the dialog is gone.
    bool finished = false;
    QObject::connect(dialog, &QMessageBox::finished, [&finished] { finished = true; });
    dialog->open();
    // The box takes the keyboard also when another of the program's windows had it (a key
    // pressed in the calendar asks the main window's question).
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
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

// A listener takes the place of the sound and is called even when there is no application.
void MessageBeep() {
    if (beepListener) return beepListener();
    if (QApplication::instance() != nullptr) QApplication::beep();
}

Cursor SetCursor(Cursor cursor) {
    Cursor previous = std::exchange(currentCursor, cursor);
    // Qt keeps override cursors on a stack, so each push needs exactly one pop. Of two nested
    // WaitCursor objects the inner one asks for the hourglass at both its ends and returns here
    // each time; the outer one pushes once and pops once.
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

void SetBoxResponder(BoxResponder newResponder) {
    responder = std::move(newResponder);
}
void SetBeepListener(std::function<void()> listener) {
    beepListener = std::move(listener);
}

}  // namespace wsys
