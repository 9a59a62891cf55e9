/*
 * Drives dialogs built from a registered template and checks focus, notifications, control states,
 * nesting and closing. A modal test hands Run a list of steps; the modal loop calls one at each
 * idle moment, and Procedure answers the dialog's messages, recording each command before it acts
 * on it. Steps and Procedure share the fixture's fields, so a step can act through the wsys calls
 * and a later one can read what came of it. When the steps run out, the active dialog is ended
 * with 2, so a test that wants another result must end the dialog in a step.
 */
#include "wsys/dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cctype>

#include "tests/wsys/fixture.h"
#include "wsys/application.h"
#include "wsys/detail.h"

namespace wsys {
namespace {

// A horizontal unit is a quarter of the average character width, 7 here, and a vertical one an
// eighth of the height, 16. Position and size are converted apart: 30 gives 52 (52.5 cut) and the
// width 200 - 30 = 170 gives 297 (297.5 cut), so the right edge is 349, where converting 200
// directly would give 350.
TEST(DialogUnits, ConvertWithAQuarterCharacterAcrossAndAnEighthDown) {
    const TextMetrics font{16, 13, 3, 0, 7};
    struct Case {
        Rect units;
        Rect pixels;
    };
    const Case cases[] = {
        {{30, 28, 200, 128}, {52, 56, 349, 256}},  // x, width and y, height each rounded down
        {{0, 0, 4, 8}, {0, 0, 7, 16}},
        {{67, 81, 103, 95}, {117, 162, 180, 190}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogUnitsToPixels(c.units, font), c.pixels);
}

struct Notification {
    int id;
    Notify code;
    friend bool operator==(const Notification&, const Notification&) = default;
};

class DialogTest : public test::WindowTest {
  protected:
    void SetUp() override {
        // The tests lean on the order here. The true after radio 22 starts a second group, so 20
        // and 21 exclude each other, and 22 and 23 do the same. The label before field 11 lends it
        // its mnemonic, and the texts with identifier -1 are reached by their index in the list.
        RegisterDialogTemplate(DialogTemplate{
            "Fields",
            Rect{10, 10, 230, 130},
            "Fields",
            {Control(ControlKind::Edit, 10, "", 10, 10, 40, 12),
             Control(ControlKind::Label, -1, "N&ext:", 10, 22, 40, 8),
             Control(ControlKind::Edit, 11, "", 10, 30, 40, 12),
             Control(ControlKind::Radio, 20, "&Floating", 60, 10, 40, 12),
             Control(ControlKind::Radio, 21, "F&ixed", 60, 22, 40, 12),
             Control(ControlKind::Radio, 22, "&Standard", 60, 34, 40, 12, true),
             Control(ControlKind::Radio, 23, "E&xception", 60, 46, 40, 12),
             Control(ControlKind::CheckBox, 30, "&Alarm", 110, 10, 40, 12),
             Control(ControlKind::ThreeState, 31, "", 110, 22, 17, 12),
             Control(ControlKind::ListBox, 40, "", 110, 40, 80, 40),
             Control(ControlKind::CentredLabel, -1, "Version 2.0", 0, 90, 220, 8),
             Control(ControlKind::DefaultButton, 1, "OK", 40, 100, 40, 14),
             Control(ControlKind::Button, 2, "Cancel", 100, 100, 40, 14),
             Control(ControlKind::Label, -1, "Numbers:", 160, 100, 40, 8)},
        });
        main = MakeTopLevel();
        ProcessUntilIdle();
    }

    // The handler set by Run captures this and stays set after Run returns, so it must go before
    // the fixture does.
    ~DialogTest() override { SetIdleHandler(nullptr); }

    // Runs the dialog; its loop runs one step at each idle moment, then Cancel.
    int Run(std::vector<std::function<void()>> steps) {
        steps_ = std::move(steps);
        next_ = 0;
        SetIdleHandler([this] {
            // The index moves on before the step is called, because a step may open another
            // dialog: that dialog's loop enters this handler again and must get the next step, not
            // the same one.
            if (next_ < steps_.size()) return steps_[next_++]();
            EndDialog(ActiveDialog(), 2);
        });
        // Blocks until the dialog ends and passes its result on: the value given to EndDialog, or
        // -1 when the owner is destroyed.
        return DialogBox("Fields", main, [this](const Message& m) { return Procedure(m); });
    }

    WindowHandle Dialog() { return ActiveDialog(); }
    QWidget* Focused() { return QApplication::focusWidget(); }

    // Field 10 must hold digits: anything else beeps and keeps the focus there.
    std::intptr_t Procedure(const Message& m) {
        // A result of 1 leaves the first focus to the dialog, which picks the first control; 0
        // says that the procedure has set it already.
        if (m.kind == MessageKind::InitDialog) {
            if (initialFocus == 0) return 1;
            SetDlgItemFocus(m.window, initialFocus);
            return 0;
        }
        if (m.kind != MessageKind::Command) return 0;
        int id = static_cast<int>(m.wParam);
        Notify code = static_cast<Notify>(m.lParam);
        // Recorded before anything acts on it: the focus calls below bring further notifications
        // in here at once, and they must come after the one that caused them.
        notifications.push_back(Notification{id, code});
        if (id == 10 && code == Notify::KillFocus) {
            std::string text = GetDlgItemText(m.window, 10);
            // An empty field counts as wrong too. The lambda takes an unsigned char because
            // isdigit is undefined for negative values, which a plain char can hold.
            bool digits =
                !text.empty() && std::all_of(text.begin(), text.end(),
                                             [](unsigned char c) { return std::isdigit(c) != 0; });
            pendingInvalid = !digits;
            if (!digits) {
                ++beeps;
                SetDlgItemFocus(m.window, 10);
            }
        }
        if (id == 1 && code == Notify::Clicked && okReadsTheFieldFirst) {
            // The field being left is read before OK acts on it.
            SetDlgItemFocus(m.window, 1);
            // If field 10 had the focus, the call above has already run this procedure for its
            // KillFocus, so the mark is current. Returning here keeps the dialog open, and this
            // beep adds to the one from the validation.
            if (pendingInvalid) {
                ++beeps;
                return 1;
            }
        }
        // The button's identifier becomes the result. With okReadsTheFieldFirst unset, OK closes
        // the dialog even over a wrong field.
        if ((id == 1 || id == 2) && code == Notify::Clicked) EndDialog(m.window, id);
        return 1;
    }

    // Searches everything recorded since the last clear, earlier runs of the same test included; a
    // test that needs fresh evidence clears the record first.
    bool Notified(int id, Notify code) const {
        return std::find(notifications.begin(), notifications.end(), Notification{id, code}) !=
               notifications.end();
    }

    WindowHandle main = 0;
    // 0 leaves the choice to the dialog; otherwise the control that InitDialog focuses.
    int initialFocus = 0;
    int beeps = 0;
    bool pendingInvalid = false;
    // Makes OK move the focus to itself first, which forces the validation of field 10.
    bool okReadsTheFieldFirst = false;
    std::vector<Notification> notifications;

  private:
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
};

TEST_F(DialogTest, LostFocusValidationKeepsTheFocusInTheField) {
    int result = Run({
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 10);  // the first control takes the focus
            for (char c : std::string("x9"))
                detail::TypeCharacter(Focused(), c);
            SetDlgItemFocus(Dialog(), 11);
        },
        [&] {
            EXPECT_EQ(GetDlgItemText(Dialog(), 10), "x9");
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 10);
            EXPECT_EQ(beeps, 1);
            EXPECT_TRUE(Notified(10, Notify::Change));
            notifications.clear();
            // okReadsTheFieldFirst is unset, so the click closes the dialog with 1 although
            // leaving the field beeps a second time.
            ClickDlgItem(Dialog(), 1);  // OK while the field is still wrong
        },
    });
    EXPECT_EQ(result, 1);
    // The field was told it lost the focus before the button reported its click.
    // The field was told it lost the focus, and took it back, before the button reported its
    // click; the procedure can tell from that that the field is still pending.
    EXPECT_EQ(notifications,
              (std::vector<Notification>{
                  {10, Notify::KillFocus}, {10, Notify::SetFocus}, {1, Notify::Clicked}}));
    EXPECT_EQ(beeps, 2);

    beeps = 0;
    result = Run({
        [&] {
            SetDlgItemText(Dialog(), 10, "42");
            SetDlgItemFocus(Dialog(), 11);
        },
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 11);
            EXPECT_EQ(beeps, 0);
        },
    });
    // No step ended the dialog: 2 comes from the idle handler once the steps have run out.
    EXPECT_EQ(result, 2);
}

// A hint below the controls makes the dialog taller while it shows; only the field it was
// given for takes it away, and the dialog is as tall as before.
TEST_F(DialogTest, AHintGrowsTheDialogUntilItsFieldTakesItAway) {
    Run({[&] {
        QWidget* widget = QApplication::activeWindow();
        ASSERT_NE(widget, nullptr);
        const int height = widget->height();
        EXPECT_EQ(DialogHint(Dialog()).id, 0);
        SetDlgItemHint(Dialog(), 10, "\"x9\" is not a number: type digits such as 42.");
        EXPECT_GT(widget->height(), height);
        EXPECT_EQ(DialogHint(Dialog()).id, 10);
        EXPECT_EQ(DialogHint(Dialog()).text, "\"x9\" is not a number: type digits such as 42.");
        // An empty text takes a hint away only when it names the field the hint belongs to: 11
        // leaves the hint of 10 alone.
        SetDlgItemHint(Dialog(), 11, "");
        EXPECT_EQ(DialogHint(Dialog()).id, 10);
        SetDlgItemHint(Dialog(), 10, "");
        EXPECT_EQ(DialogHint(Dialog()).id, 0);
        EXPECT_EQ(widget->height(), height);
    }});
}

TEST_F(DialogTest, EnterInAWrongFieldIsRefusedByOkWhichReadsTheFieldFirst) {
    okReadsTheFieldFirst = true;
    int result = Run({
        [&] {
            detail::TypeCharacter(Focused(), 'x');
            // Enter presses OK, whose handling moves the focus: one beep comes from the KillFocus
            // of field 10 and one from the OK branch, and the dialog stays open.
            detail::PressKey(Focused(), *ParseKeyName("Enter"));
            // Moving the focus to OK validated the field at once, inside the command.
            EXPECT_EQ(beeps, 2);
        },
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 10);
            SetDlgItemText(Dialog(), 10, "5");
            detail::PressKey(Focused(), *ParseKeyName("Enter"));
        },
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(beeps, 2);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscIsCancel) {
    EXPECT_EQ(Run({[&] { detail::PressKey(Focused(), *ParseKeyName("Enter")); }}), 1);
    EXPECT_EQ(Run({[&] {
                  SetDlgItemText(Dialog(), 10, "5");
                  detail::PressKey(Focused(), *ParseKeyName("Esc"));
              }}),
              2);
    // A result of 2 proves little by itself, as the idle handler ends a leftover dialog with 2 as
    // well; a pressed Cancel also leaves this notification.
    EXPECT_TRUE(Notified(2, Notify::Clicked));
}

TEST_F(DialogTest, RadioGroupsCheckBoxesAndThreeStateBoxes) {
    Run({
        [&] {
            // The focus arriving on an unchecked radio button is a click on it.
            SetDlgItemFocus(Dialog(), 21);
        },
        [&] {
            EXPECT_TRUE(Notified(21, Notify::Clicked));
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 21), 1);
            CheckDlgButton(Dialog(), 22, 1);
            ClickDlgItem(Dialog(), 20);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 20), 1);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 21), 0);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 22), 1);  // another group
            // The range given decides here, not the groups: 20 and 22 are both cleared across the
            // group boundary, and 23 is checked.
            CheckRadioButton(Dialog(), 20, 23, 23);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 20), 0);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 22), 0);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 23), 1);

            ClickDlgItem(Dialog(), 30);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 30), 1);
            EXPECT_TRUE(Notified(30, Notify::Clicked));
            std::vector<int> cycle;
            for (int i = 0; i < 3; ++i) {
                ClickDlgItem(Dialog(), 31);
                cycle.push_back(IsDlgButtonChecked(Dialog(), 31));
            }
            EXPECT_EQ(cycle, (std::vector<int>{1, 2, 0}));
            EnableDlgItem(Dialog(), 30, false);
            EXPECT_FALSE(IsDlgItemEnabled(Dialog(), 30));
            ClickDlgItem(Dialog(), 30);  // a greyed control takes no click
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 30), 1);
        },
    });
}

TEST_F(DialogTest, KeyboardReachesControlsByMnemonicsTabAndArrows) {
    auto press = [&](const char* key) { detail::PressKey(Focused(), *ParseKeyName(key)); };
    Run({
        [&] {
            SetDlgItemText(Dialog(), 10, "5");  // the fixture's procedure wants digits there
            // With 21 checked instead of the group's first button, the Tab below shows which one a
            // group is entered at.
            CheckRadioButton(Dialog(), 20, 21, 21);
            press("Alt+E");  // the label's mnemonic: the field after it
        },
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 11);
            notifications.clear();
            press("Tab");  // a group is entered at its checked button
        },
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 21);
            // 21 was checked already, so the focus arriving there is no click, unlike on the
            // unchecked button in the test above.
            EXPECT_FALSE(Notified(21, Notify::Clicked));
            press("Up");  // the arrows move within the group, round its end, and check
        },
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 20);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 20), 1);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 21), 0);
            press("Up");
        },
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 21);
            press("Tab");  // past the group; the next one has nothing checked: its first
        },
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 22);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 22), 1);
            press("Alt+A");  // a check box's own mnemonic presses it
        },
        [&] {
            EXPECT_EQ(GetDlgItemFocus(Dialog()), 30);
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), 30), 1);
            EXPECT_TRUE(Notified(30, Notify::Clicked));
        },
    });
}

TEST_F(DialogTest, ListBoxNotifiesTheUsersSelectionOnly) {
    Run({
        [&] {
            for (const char* title : {"Dentist", "Lunch", "Review"})
                ListBoxAddString(Dialog(), 40, title);
            // Selected by the program: index 1 is Lunch, and no SelChange may follow. The Down key
            // then moves to index 2, and that change is notified.
            ListBoxSetSelection(Dialog(), 40, 1);
            EXPECT_FALSE(Notified(40, Notify::SelChange));
            SetDlgItemFocus(Dialog(), 40);
            detail::PressKey(Focused(), *ParseKeyName("Down"));
            EXPECT_TRUE(Notified(40, Notify::SelChange));
            EXPECT_EQ(ListBoxSelection(Dialog(), 40), 2);
            EXPECT_EQ(GetDlgItemText(Dialog(), 40), "Review");
            ListBoxReset(Dialog(), 40);
            EXPECT_EQ(ListBoxSelection(Dialog(), 40), -1);
        },
    });
}

TEST_F(DialogTest, DialogsNestAndTheInnermostIsTheActiveOne) {
    WindowHandle outer = 0;
    int innerResult = 0;
    int outerResult = Run({
        [&] {
            outer = Dialog();
            // This step stays inside the inner dialog's loop until that dialog ends. The second
            // step therefore runs with both dialogs open, and the third once this one has returned
            // and the outer loop is idle again.
            innerResult =
                DialogBox("Fields", outer, [this](const Message& m) { return Procedure(m); });
        },
        [&] {
            EXPECT_EQ(OpenDialogs().size(), 2u);
            EXPECT_NE(Dialog(), outer);
            SetDlgItemText(Dialog(), 10, "7");
            ClickDlgItem(Dialog(), 1);
        },
        [&] {
            EXPECT_EQ(OpenDialogs(), std::vector<WindowHandle>{outer});
            EXPECT_EQ(innerResult, 1);
        },
    });
    EXPECT_EQ(outerResult, 2);
    EXPECT_TRUE(OpenDialogs().empty());
}

TEST_F(DialogTest, AModelessDialogIsServedByTheProgramsLoopAndMayCloseFromItsOwnButton) {
    int cancels = 0;
    const WindowHandle dialog = CreateDialog("Fields", main, [&](const Message& m) {
        // No notification code is looked at: whatever control 2 reports first destroys the dialog.
        // A count of 1 thus also shows that nothing came from it afterwards.
        if (m.kind == MessageKind::Command && m.wParam == 2) {
            ++cancels;
            DestroyDialog(m.window);  // inside the button's own notification
        }
        return std::intptr_t{0};
    });
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(ActiveDialog(), dialog);
    EXPECT_EQ(DialogName(dialog), "Fields");
    EnableWindow(main, false);
    EXPECT_TRUE(IsDlgItemEnabled(dialog, 2)) << "the owner disabled, its dialog still works";
    ClickDlgItem(dialog, 2);
    ProcessUntilIdle();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(OpenDialogs().empty());
    EXPECT_EQ(CreateDialog("No such template", main, [](const Message&) { return 0; }), 0);
}

TEST_F(DialogTest, ADialogWhoseOwnerGoesEndsWithItsControls) {
    const WindowHandle modeless = CreateDialog("Fields", main, [](const Message&) { return 0; });
    // The owner is destroyed while the modal loop runs. The -1 cannot be mistaken for a button's
    // identifier or for the 2 of the idle handler.
    const int result = Run({[&] { DestroyWindow(main); }});
    EXPECT_EQ(result, -1) << "the modal one ends";
    EXPECT_TRUE(DialogControls(modeless).empty());
    DestroyDialog(modeless);
    EXPECT_TRUE(OpenDialogs().empty());
}

// A dialog opened over the main window from inside another one gives the activation back to
// that one when it closes, with the focus where the outer dialog put it.
TEST_F(DialogTest, AClosingDialogHandsTheActivationBackToTheWindowActiveBeforeIt) {
    WindowHandle outer = 0;
    Run({
        [&] {
            outer = Dialog();
            // Owned by main, not by outer, so the expected return to outer cannot come from
            // ownership. The call returns after the second step has pressed Cancel, and only then
            // is the focus of outer set.
            DialogBox("Fields", main, [this](const Message& m) { return Procedure(m); });
            SetDlgItemFocus(outer, 11);
        },
        [&] { ClickDlgItem(Dialog(), 2); },
        [&] {
            EXPECT_EQ(Dialog(), outer);
            EXPECT_EQ(GetDlgItemFocus(outer), 11);
        },
    });
}

TEST_F(DialogTest, InitialisationMaySetTheFocusItselfAndControlsSitInDialogUnits) {
    initialFocus = 11;
    Run({[&] {
        EXPECT_EQ(GetDlgItemFocus(Dialog()), 11);
        TextMetrics font = DialogUnitMetrics();
        std::vector<ControlView> controls = DialogControls(Dialog());
        ASSERT_EQ(controls.size(), 14u);
        // The template gives the first control as position and size, 10, 10, 40, 12, while Rect
        // holds edges: right is 10 + 40 = 50 and bottom 10 + 12 = 22.
        EXPECT_EQ(controls[0].pixels, DialogUnitsToPixels(Rect{10, 10, 50, 22}, font));
        // Controls without an identifier are each seen with their own text.
        EXPECT_EQ(controls[10].text, "Version 2.0");
        EXPECT_EQ(controls[13].text, "Numbers:");
        EXPECT_EQ(DialogName(Dialog()), "Fields");
    }});
    EXPECT_EQ(ActiveDialog(), 0);
}

// A dialog without a caption of its own is titled with the program's name; no dialog offers
// to be minimised or maximised.
TEST_F(DialogTest, HasTheProgramsNameAndADialogFrame) {
    SetProgramName("Probe Program", "probe");
    RegisterDialogTemplate(
        DialogTemplate{"Plain",
                       Rect{10, 10, 110, 60},
                       "",
                       {Control(ControlKind::DefaultButton, 1, "OK", 30, 30, 40, 14)}});
    std::vector<std::pair<std::string, Qt::WindowFlags>> seen;
    // Takes the place of the step handler, as this test calls DialogBox itself. Title and flags
    // are copied out while the dialog is still open, and the first idle moment ends it, so one
    // entry is expected.
    SetIdleHandler([&] {
        QWidget* widget = detail::Find(ActiveDialog())->host;
        seen.emplace_back(widget->windowTitle().toStdString(), widget->windowFlags());
        EndDialog(ActiveDialog(), 1);
    });
    EXPECT_EQ(DialogBox("Plain", main, [](const Message&) -> std::intptr_t { return 1; }), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "Probe Program");
    EXPECT_TRUE(seen[0].second.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(seen[0].second.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(seen[0].second.testFlag(Qt::WindowMaximizeButtonHint));
    // The name is not part of the fixture, so it is reset here for the tests that follow.
    SetProgramName("", "");
}

}  // namespace
}  // namespace wsys
