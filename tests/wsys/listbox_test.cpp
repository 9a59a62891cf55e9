/*
 * Checks a list box and the scroll bars of windows by what is selected, what is painted and what
 * messages arrive. Five lines stand in a box that shows three, so selecting near the end has to
 * scroll. The parent is a "Probe" window whose record shows which selections were reported; the
 * last test uses that window alone, for activation, control characters and the end of the session.
 */
#include "wsys/listbox.h"

#include <gtest/gtest.h>

#include "tests/wsys/fixture.h"
#include "wsys/application.h"
#include "wsys/detail.h"
#include "wsys/keys.h"
#include "wsys/scrollbar.h"

namespace wsys {
namespace {

// A main window with a list box (id 300) of three visible lines and its scroll bar.
class ListBoxTest : public test::WindowTest {
  protected:
    void SetUp() override {
        main = MakeTopLevel();
        TextMetrics font = MeasureFont(Font{});
        CreateParams params;
        params.className = kListBoxClass;
        params.parent = main;
        params.childId = 300;
        params.rect = Rect{8, 8, 160, 8 + 3 * (font.height + font.externalLeading)};
        params.scrollBars = ScrollBars::Vertical;
        params.visible = true;
        list = CreateWindow(params);
        ASSERT_NE(list, 0);
        // Index -1 adds at the end, so the titles get the indexes 0 to 4 in this order.
        for (const char* title : {"Ant", "Bee", "Cat", "Dog", "Eel"})
            ListInsertString(list, -1, title);
        ProcessUntilIdle();
        received.clear();
    }

    // Each painted run becomes an entry of its own, so the expected lists hold as long as a line
    // is painted as a single run.
    std::vector<std::string> Shown() const {
        std::vector<std::string> rows;
        for (const TextRow& row : detail::Find(list)->text.Rows()) {
            for (const TextRun& run : row.runs)
                rows.push_back(run.inverted ? "[" + run.text + "]" : run.text);
        }
        return rows;
    }

    // Counts the notices from the list, known by its id 300, that tell of a new selection.
    int SelectionChanges() const {
        int changes = 0;
        for (const Message& m : received) {
            changes += m.kind == MessageKind::Command && m.wParam == 300 &&
                       m.lParam == static_cast<std::intptr_t>(Notify::SelChange);
        }
        return changes;
    }

    void Press(const char* key) {
        detail::PressKey(detail::Find(list)->view, *ParseKeyName(key));
        ProcessUntilIdle();
    }

    WindowHandle main = 0;
    WindowHandle list = 0;
};

// Selecting through ListSetSelection sends no notice, while a click, two Down keys and a typed
// letter send one each, 4 in all.
TEST_F(ListBoxTest, TheUsersChoiceIsReportedAndTheProgramsIsNot) {
    ListSetSelection(list, 1);
    ProcessUntilIdle();
    EXPECT_EQ(SelectionChanges(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Ant", "[Bee]", "Cat"}));
    ListClickLine(list, 2, false);
    EXPECT_EQ(ListGetSelection(list), 2);
    EXPECT_EQ(SelectionChanges(), 1);
    SetFocus(list);
    Press("Down");
    Press("Down");
    EXPECT_EQ(ListGetSelection(list), 4);
    ProcessUntilIdle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Cat", "Dog", "[Eel]"})) << "scrolled into view";
    // Five lines less three visible leave 2 as the highest first line, and at position 2 the last
    // line is in view.
    EXPECT_EQ(GetScrollRange(list), (ScrollRange{0, 2}));
    EXPECT_EQ(GetScrollPos(list), 2);
    // The search ignores case and wraps around: from "Eel" at 4 it goes on at the top and finds
    // "Bee" at 1.
    detail::TypeCharacter(detail::Find(list)->view, 'b');
    ProcessUntilIdle();
    EXPECT_EQ(ListGetSelection(list), 1) << "the next line beginning with the letter";
    EXPECT_EQ(SelectionChanges(), 4);
}

// Inserting above the selected line moves the selection from 1 to 2 with "Bee"; deleting "Bee"
// itself leaves no selection, -1, and does not pass it to a neighbour.
TEST_F(ListBoxTest, LinesGoInAtTheirPlaceAndTheSelectionStaysOnItsLine) {
    ListSetSelection(list, 1);
    EXPECT_EQ(ListInsertString(list, 0, "Aardvark"), 0);
    EXPECT_EQ(ListGetSelection(list), 2);
    EXPECT_EQ(ListGetText(list, 2), "Bee");
    ListDeleteString(list, 2);
    EXPECT_EQ(ListGetSelection(list), -1);
    EXPECT_EQ(ListGetCount(list), 5);
    // Brings the painted rows up to date before redrawing is turned off, as these are the rows
    // that must stay when the content changes.
    ProcessUntilIdle();
    ListSetRedraw(list, false);
    ListResetContent(list);
    ListInsertString(list, -1, "Only");
    ProcessUntilIdle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Aardvark", "Ant", "Cat"})) << "not redrawn";
    ListSetRedraw(list, true);
    ProcessUntilIdle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Only"}));
    EXPECT_EQ(GetScrollRange(list), (ScrollRange{0, 0}));
}

// The list box scrolls itself in answer to its bar, whereas the plain window further down leaves
// the reports to be read from the record.
TEST_F(ListBoxTest, TheScrollBarReportsAndOnlyTheProgramMovesIt) {
    ScrollLikeTheMouse(list, ScrollAction::LineDown);
    ProcessUntilIdle();
    EXPECT_EQ(GetScrollPos(list), 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Bee", "Cat", "Dog"}));
    ScrollLikeTheMouse(list, ScrollAction::Drag, 2);
    ProcessUntilIdle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Cat", "Dog", "Eel"}));

    // On a window of its own the bar tells every step, and the end of the scrolling.
    CreateParams params;
    params.className = "Probe";
    params.rect = Rect{0, 0, 200, 100};
    params.scrollBars = ScrollBars::Horizontal;
    params.visible = true;
    WindowHandle pages = CreateWindow(params);
    SetScrollRange(pages, 0, 3);
    received.clear();
    ScrollLikeTheMouse(pages, ScrollAction::LineDown);
    ScrollLikeTheMouse(pages, ScrollAction::Drag, 3);
    ProcessUntilIdle();
    std::vector<std::pair<ScrollCode, std::intptr_t>> reports;
    for (const Message& m : received) {
        if (m.kind == MessageKind::HScroll)
            reports.emplace_back(static_cast<ScrollCode>(m.wParam), m.lParam);
    }
    using C = ScrollCode;
    // A line step is reported with 0 and no position; a drag gives the position twice, while
    // moving and when dropped. Both close with EndScroll.
    EXPECT_EQ(reports, (decltype(reports){{C::LineDown, 0},
                                          {C::EndScroll, 0},
                                          {C::ThumbTrack, 3},
                                          {C::ThumbPosition, 3},
                                          {C::EndScroll, 0}}));
    EXPECT_EQ(GetScrollPos(pages), 3) << "a dropped thumb stays where it was dropped";
    SetScrollRange(pages, 0, 0);
    received.clear();
    ScrollLikeTheMouse(pages, ScrollAction::LineDown);
    ProcessUntilIdle();
    EXPECT_EQ(Count(pages, MessageKind::HScroll), 0) << "an empty range disables the bar";
}

TEST_F(ListBoxTest, ActivationControlLettersAndTheSessionsEnd) {
    EXPECT_TRUE(detail::Find(main)->active) << "shown for the first time: active";
    // The setup cleared the record after the windows were made, so the one Char message counted
    // here comes from this key.
    detail::PressKey(detail::Find(main)->view, *ParseKeyName("Ctrl+B"));
    ProcessUntilIdle();
    ASSERT_EQ(Count(main, MessageKind::Char), 1);
    EXPECT_EQ(received.back().wParam, 2) << "Control+B types character 2";

    EXPECT_TRUE(QueryEndSession());
    // Answering 0 refuses the end of the session. Returning nothing for other messages passes them
    // to the default handling, which agreed to the end in the call above.
    handler = [](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind == MessageKind::QueryEndSession) return 0;
        return std::nullopt;
    };
    EXPECT_FALSE(QueryEndSession());
}

}  // namespace
}  // namespace wsys
