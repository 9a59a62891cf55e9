/*
 * Drives an edit field through typed characters, named keys and posted mouse messages, then checks
 * its text, selection, undo state, painted rows and the notices its parent gets. Input is followed
 * by ProcessUntilIdle, so queued messages and repainting are done before the next check. The
 * parent is a "Probe" window, whose recorded messages are where change notices are counted.
 * Offsets into the text count a line break as two characters, "\r\n", and a Selection holds its
 * fixed side first and the caret second.
 */
#include "wsys/edit.h"

#include <gtest/gtest.h>

#include "tests/wsys/fixture.h"
#include "wsys/detail.h"
#include "wsys/keys.h"

namespace wsys {
namespace {

// A main window with an edit field (id 200) that has the focus.
class EditTest : public test::WindowTest {
  protected:
    // The field must have the focus before a test starts, and the messages caused by creating and
    // focusing it are dropped last, so that Changes() counts from zero.
    void SetUp() override {
        main = MakeTopLevel();
        CreateParams params;
        params.className = kEditClass;
        params.parent = main;
        params.childId = 200;
        params.rect = Rect{8, 8, 208, 8 + 4 * LineHeight() + 2 + 2};  // four lines, bordered
        params.border = Border::Thin;
        params.visible = true;
        edit = CreateWindow(params);
        ASSERT_NE(edit, 0);
        SetFocus(edit);
        ProcessUntilIdle();
        received.clear();
    }

    static int LineHeight() {
        TextMetrics metrics = MeasureFont(EditFont());
        return metrics.height + metrics.externalLeading;
    }

    // Idling after each character lets every change be handled and repainted by itself. A '\r'
    // stands for the Enter key's character and '\b' for Backspace's.
    void Type(const std::string& text) {
        for (char c : text) {
            detail::TypeCharacter(detail::Find(edit)->view, c);
            ProcessUntilIdle();
        }
    }
    // The name must be one that ParseKeyName knows, since its result is dereferenced unchecked.
    void Press(const char* key) {
        detail::PressKey(detail::Find(edit)->view, *ParseKeyName(key));
        ProcessUntilIdle();
    }
    void Mouse(MessageKind kind, Point at, std::intptr_t keys = kMouseLeft) {
        PostMessage(edit, kind, keys, PackPoint(at));
        ProcessUntilIdle();
    }

    // The field's lines as shown: the runs of each row joined, inverted ones in brackets.
    std::vector<std::string> Shown() const {
        std::vector<std::string> rows;
        for (const TextRow& row : detail::Find(edit)->text.Rows()) {
            std::string line;
            for (const TextRun& run : row.runs)
                line += run.inverted ? "[" + run.text + "]" : run.text;
            rows.push_back(line);
        }
        return rows;
    }

    // Counts the Command messages that reached the parent with the field's id, 200, in wParam and
    // the Change notice in lParam. Each match adds 1, as a true condition converts to 1.
    int Changes() const {
        int changes = 0;
        for (const Message& m : received) {
            changes += m.window == main && m.kind == MessageKind::Command && m.wParam == 200 &&
                       m.lParam == static_cast<std::intptr_t>(Notify::Change);
        }
        return changes;
    }

    WindowHandle main = 0;
    WindowHandle edit = 0;
};

// Walks through typing, joining lines and replacing the whole text, keeping the text, the modified
// mark and the parent's notices in step.
TEST_F(EditTest, TypingEditsTheTextAndTellsTheParentOfEachChange) {
    Type("Dear John\r");
    Type("Thanks!\b?");
    Press("Tab");
    EXPECT_EQ(EditGetText(edit), "Dear John\r\nThanks?\t") << "Tab types, it moves no focus";
    Press("Backspace");
    // 10 characters for "Dear John\r", 9 for "Thanks!\b?", then Tab and Backspace: 21 changes, as
    // an erasing key counts like a typing one.
    EXPECT_EQ(Changes(), 21);
    EXPECT_TRUE(EditGetModify(edit));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Dear John", "Thanks?"}));
    Press("Left");
    Press("Left");
    Press("Home");
    Press("Backspace");  // joins the lines: the break goes as one character
    EXPECT_EQ(EditGetText(edit), "Dear JohnThanks?");

    // Clearing the record first makes the expected count that of EditSetText alone. Setting the
    // text also resets the modified mark, the undo state and the selection, so the Delete below
    // removes the first character, 's'.
    received.clear();
    EditSetText(edit, "set\r\nby the program");
    EXPECT_EQ(Changes(), 1) << "the program's change is reported too";
    EXPECT_FALSE(EditGetModify(edit));
    EXPECT_FALSE(EditCanUndo(edit));
    EXPECT_EQ(EditGetSelection(edit), (Selection{0, 0}));
    Press("Delete");
    EXPECT_EQ(EditGetText(edit), "et\r\nby the program");
}

// The second paragraph is 60 letters without a blank, so it can break only inside the word. The
// field is made ten lines high first, because Shown() sees just the rows in view.
TEST_F(EditTest, LongLinesWrapAtABlankAndLongWordsWhereTheyMust) {
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    MoveWindow(edit, Rect{8, 8, 208, 8 + 10 * LineHeight() + 4});
    EditSetText(edit, words + "\r\n" + std::string(60, 'w'));
    ProcessUntilIdle();
    std::vector<std::string> rows = Shown();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, 8), "one two ");
    EXPECT_EQ(rows[0].back(), ' ') << "a line breaks after a blank";
    std::string joined;
    for (const std::string& row : rows)
        joined += row;
    // Rows leave out the "\r\n" between the paragraphs, while a blank at a wrap stays at the end
    // of its row, so joining the rows gives both paragraphs back to back.
    EXPECT_EQ(joined, words + std::string(60, 'w')) << "nothing lost or doubled at the breaks";
    // Checks the right edge of every painted run, which catches a line that was broken too late.
    for (const TextRun& run : detail::Find(edit)->text.Runs())
        EXPECT_LE(run.x + run.width, GetClientRect(edit).right) << run.text;
}

TEST_F(EditTest, LinesAreReadAsWrappedFromTheStartOfTheText) {
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    EditSetText(edit, words + "\r\n\r\nlast");
    EditSetSelection(edit, Selection{0, static_cast<int>(EditGetText(edit).size())});  // scrolled
    std::string joined;
    int line = 0;
    // Stops at the first empty line, the one between the paragraphs, leaving its index in `line`;
    // "last" is therefore at line + 1. The bound of 20 keeps the loop finite if no line comes back
    // empty.
    for (; line < 20 && !EditGetLine(edit, line).empty(); ++line)
        joined += EditGetLine(edit, line);
    EXPECT_EQ(joined, words) << "the paragraph's lines, without its line break";
    EXPECT_EQ(EditGetLine(edit, 0).substr(0, 8), "one two ");
    EXPECT_EQ(EditGetLine(edit, line + 1), "last") << "after the empty line";
    EXPECT_EQ(EditGetLine(edit, line + 2), "");
    EXPECT_EQ(EditGetLine(edit, -1), "");
}

// With a limit of 5, "abcd" leaves room for one character. The break needs two and is refused
// whole, with a beep; 'e' then fits and 'f' brings the second beep.
TEST_F(EditTest, TypingBeyondTheLimitBeepsAndKeepsTheText) {
    int beeps = 0;
    SetBeepListener([&] { ++beeps; });
    EditLimitText(edit, 5);
    Type("abcd\r");
    EXPECT_EQ(EditGetText(edit), "abcd") << "a line break takes two characters";
    Type("ef");
    EXPECT_EQ(EditGetText(edit), "abcde");
    EXPECT_EQ(beeps, 2);
}

// Ctrl+Shift+Left from the end moves the caret back a word, from 7 to 4, while the fixed side
// stays at 7; hence {7, 4} and not {4, 7}.
TEST_F(EditTest, ShiftSelectsAndTypingReplacesTheSelection) {
    EditSetText(edit, "one two");
    Press("End");
    Press("Ctrl+Shift+Left");
    EXPECT_EQ(EditGetSelection(edit), (Selection{7, 4}));
    ProcessUntilIdle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"one [two]"}));
    Type("2");
    EXPECT_EQ(EditGetText(edit), "one 2");
    EditSetSelection(edit, Selection{0, 3});
    Press("Delete");
    EXPECT_EQ(EditGetText(edit), " 2");
    // Delete left the caret at 0, so Shift+End selects {0, 2}. Left then goes to the selection's
    // left side, 0, and not one character back from the caret, which would be 1.
    Press("Shift+End");
    Press("Left");
    EXPECT_EQ(EditGetSelection(edit), (Selection{0, 0})) << "a selection collapses to its side";
}

// One change is remembered, and undoing it is itself a change that can be undone, so a second
// EditUndo restores "typed". The Backspace afterwards replaces what is remembered, and the text
// stays marked as modified throughout.
TEST_F(EditTest, UndoTakesBackTheLastChangeAndAgainBringsItBack) {
    EditSetText(edit, "keep ");
    Press("End");
    Type("typed");
    ASSERT_TRUE(EditCanUndo(edit));
    EditUndo(edit);
    EXPECT_EQ(EditGetText(edit), "keep ") << "a run of typing is one change";
    EditUndo(edit);
    EXPECT_EQ(EditGetText(edit), "keep typed");
    Press("Backspace");
    EditUndo(edit);
    EXPECT_EQ(EditGetText(edit), "keep typed");
    EXPECT_TRUE(EditGetModify(edit));
}

TEST_F(EditTest, TheFieldScrollsToKeepTheCaretShown) {
    EditSetText(edit, "1\r\n2\r\n3\r\n4\r\n5\r\n6");
    ProcessUntilIdle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "2", "3", "4"}));
    Press("Ctrl+End");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"3", "4", "5", "6"}));
    Press("PageUp");
    EXPECT_EQ(EditGetSelection(edit).end, 4) << "four lines up, behind the 2";
}

// The focus is moved away first, so that only the click can bring it back. "alpha beta" and its
// break take 12 characters, so the second line begins at 12 and "gamma" ends at 17. The double
// click selects "alpha" without the blank behind it.
TEST_F(EditTest, TheMouseTakesTheFocusPlacesTheCaretAndSelects) {
    SetFocus(main);
    EditSetText(edit, "alpha beta\r\ngamma");
    Rect area = EditFormattingRect(edit);
    Point secondLine{area.left + 1, area.top + LineHeight() + 2};
    Mouse(MessageKind::LButtonDown, secondLine);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(EditGetSelection(edit), (Selection{12, 12}));
    Mouse(MessageKind::MouseMove, Point{area.right - 1, area.top + LineHeight() + 2});
    Mouse(MessageKind::LButtonUp, Point{area.right - 1, area.top + LineHeight() + 2}, 0);
    EXPECT_EQ(EditGetSelection(edit), (Selection{12, 17}));
    Mouse(MessageKind::LButtonDoubleClick, Point{area.left + 1, area.top + 2});
    EXPECT_EQ(EditGetSelection(edit), (Selection{0, 5}));
}

// The wrapper keeps the field's own procedure and returns 0 for messages it swallows, which then
// never reach the field. Ctrl+B arrives as a character below 32 and is dropped, while Enter's '\r'
// is let through and becomes "\r\n".
TEST_F(EditTest, AReplacedProcedureSeesTheKeysFirstAndHandsOnTheRest) {
    WindowProc own = SetWindowProc(edit, nullptr);
    SetWindowProc(edit, [own](const Message& m) -> std::intptr_t {
        if (m.kind == MessageKind::KeyDown && static_cast<Key>(m.wParam) == Key::PageDown) return 0;
        if (m.kind == MessageKind::Char && m.wParam < 32 && m.wParam != '\r') return 0;
        return own(m);
    });
    Type("ab");
    Press("Ctrl+B");  // a control character
    Press("PageDown");
    Press("Enter");
    EXPECT_EQ(EditGetText(edit), "ab\r\n");
}

}  // namespace
}  // namespace wsys
