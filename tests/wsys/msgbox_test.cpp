/*
 * Checks message boxes twice: with a real Qt box that a timer answers from inside the box's own
 * event loop, and through the core's interface with a responder and a beep listener in place of
 * the box and the sound. Both tests send the same request, and locals captured by the callbacks
 * carry what happened back to the expectations.
 */
#include "wsys/msgbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "tests/wsys/fixture.h"
#include "wsys/interface.h"

namespace wsys {
namespace {

class MessageBoxTest : public test::WindowTest {};

ov::MessageBoxRequest Question() {
    ov::MessageBoxRequest box;
    box.text = "Move completed days to the archive?";
    box.caption = "Orvandel";
    box.buttons = ov::BoxButtons::YesNoCancel;
    box.icon = ov::BoxIcon::Question;
    box.defaultButton = 2;
    return box;
}

TEST_F(MessageBoxTest, RealBoxRunsANestedLoopInWhichTimersFire) {
    WindowHandle main = MakeTopLevel();
    int ticks = 0;
    QString shownText;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    handler = [&](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind != MessageKind::Timer) return std::nullopt;
        SetTimer(m.window, 1, 5);
        // Ticks 1 and 2 return here, so the box has to stay open over several timer messages
        // before it is answered.
        if (++ticks < 3) return 0;
        // The third tick presses the box's default button.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            defaultButton = box->standardButton(box->defaultButton());
            box->defaultButton()->click();
        }
        return 0;
    };
    SetTimer(main, 1, 5);
    // The call returns only after the click made in the handler. Default button 2 counts from one,
    // so among Yes, No and Cancel it is No.
    EXPECT_EQ(MessageBox(main, Question()), ov::BoxAnswer::No);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(shownText, "Move completed days to the archive?");
    EXPECT_EQ(defaultButton, QMessageBox::No);
}

TEST_F(MessageBoxTest, TheCoreInterfaceGoesThroughTheBoxesAndTheBeep) {
    std::vector<ov::MessageBoxRequest> shown;
    int beeps = 0;
    SetBoxResponder([&](const ov::MessageBoxRequest& box) {
        shown.push_back(box);
        return ov::BoxAnswer::Yes;
    });
    SetBeepListener([&] { ++beeps; });
    WindowSystemInterface ui;
    EXPECT_EQ(ui.ShowMessageBox(Question()), ov::BoxAnswer::Yes);
    ui.Beep();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Orvandel");
    EXPECT_EQ(beeps, 1);
    int previous = ui.ShowWaitCursor();
    // SetCursor returns the cursor it replaces, so setting the hourglass again reads the current
    // cursor without changing it.
    EXPECT_EQ(SetCursor(Cursor::Hourglass), Cursor::Hourglass);
    ui.RestoreCursor(previous);
    EXPECT_EQ(SetCursor(Cursor::Arrow), Cursor::Arrow);
    int ended = -1;
    ui.SetEndListener([&](int code) { ended = code; });
    ui.EndProgram(0);
    EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace wsys
