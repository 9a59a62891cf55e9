/*
 * Checks the window calls against a live Qt offscreen platform: creation and geometry, the system
 * menu and show states, destruction and ownership, closing, focus, and the registry of top-level
 * windows. The tests make windows through the fixture or CreateWindow, then compare what the calls
 * return with the messages the fixture records in received. Some look through detail::Find at the
 * Qt widget or the text layer behind a handle. Posted messages take effect only when
 * ProcessUntilIdle runs the queue, while sent ones are checked at once; a test that needs its own
 * answers sets handler.
 */
#include "wsys/window.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QMenuBar>
#include <QWidget>
#include "tests/wsys/fixture.h"

#include "wsys/detail.h"
#include "wsys/menu.h"
#include "wsys/metrics.h"
#include "wsys/registry.h"

namespace wsys {
namespace {

class WindowBasics : public test::WindowTest {};

TEST_F(WindowBasics, ChildrenHaveIdsCaptionsAndBorders) {
    WindowHandle main = MakeTopLevel();
    WindowHandle strip = MakeChild(main, 99, Rect{0, 0, 400, 300}, true);
    CreateParams bordered;
    bordered.className = "Probe";
    bordered.parent = main;
    bordered.childId = 1;
    bordered.rect = Rect{-1, 19, 215, 301};
    bordered.border = Border::Thin;
    WindowHandle schedule = CreateWindow(bordered);
    ASSERT_NE(strip, 0);
    ASSERT_NE(schedule, 0);
    EXPECT_EQ(GetChildId(strip), 99);
    EXPECT_EQ(GetParent(schedule), main);
    EXPECT_EQ(GetChildWindows(main), (std::vector<WindowHandle>{strip, schedule}));
    // This child has a caption, whose height comes off the client area; the width stays 400.
    EXPECT_EQ(GetClientRect(strip),
              (Rect{0, 0, 400, 300 - GetSystemMetric(Metric::CaptionHeight)}));
    // The rectangle holds edges, not a size: 215 - (-1) = 216 wide and 301 - 19 = 282 high. The
    // thin border takes one pixel on each side, which leaves 214 by 280, and client coordinates
    // start again at 0.
    EXPECT_EQ(GetClientRect(schedule), (Rect{0, 0, 214, 280}));
    EXPECT_FALSE(IsWindowVisible(schedule));  // not asked to be visible

    SetWindowText(strip, "Monday, March 12, 1990");
    EXPECT_EQ(GetWindowText(strip), "Monday, March 12, 1990");
    EXPECT_EQ(GetClassName(strip), "Probe");
}

TEST_F(WindowBasics, OffscreenScreenAndDefaultTopLevelSize) {
    EXPECT_EQ(GetSystemMetric(Metric::ScreenWidth), 640);
    EXPECT_EQ(GetSystemMetric(Metric::ScreenHeight), 480);
    EXPECT_EQ(GetSystemMetric(Metric::IconWidth), 32);
    CreateParams params;
    params.className = "Probe";
    WindowHandle main = CreateWindow(params);
    EXPECT_EQ(GetClientRect(main), (Rect{0, 0, 640, 360}));  // no menu: all of it is client
    SetScreenSize(1024, 768);
    EXPECT_EQ(GetSystemMetric(Metric::ScreenWidth), 1024);
    // Zero by zero takes the set size away, so the width reads 640 again as it did at the start.
    SetScreenSize(0, 0);
    EXPECT_EQ(GetSystemMetric(Metric::ScreenWidth), 640);
}

// A window asked for narrower than its menu bar opens wide enough to show every item whole,
// at any scale (the test runs again with QT_SCALE_FACTOR=2): the bar needs no extension
// button for items that do not fit. A program's later move may make it narrower.
TEST_F(WindowBasics, AWindowOpensWideEnoughForItsMenuBar) {
    std::vector<MenuItemTemplate> popups;
    // Seven popups make the bar far wider than the 120 pixels asked for; they share one command
    // because only their titles matter here.
    for (const char* text : {"&File", "&Edit", "&Add", "&Search", "Auto&Dial", "&Help", "&More"})
        popups.push_back(MenuPopup(text, {MenuItem("&Item", 500)}));
    RegisterMenuTemplate(MenuTemplate{"Wide", popups});
    CreateParams params;
    params.className = "Probe";
    params.rect = Rect{0, 0, 120, 300};
    params.menu = LoadMenu("Wide");
    params.visible = true;
    const WindowHandle main = CreateWindow(params);
    ProcessUntilIdle();
    const detail::WindowData* w = detail::Find(main);
    ASSERT_NE(w, nullptr);
    EXPECT_GE(w->host->width(), w->menuBar->sizeHint().width());
    EXPECT_GE(GetClientRect(main).Width(), w->menuBar->sizeHint().width());
    // This is the object name Qt gives the menu bar's extension button. The button may be absent
    // or merely hidden; either way no item is cut off.
    const auto* extension = w->menuBar->findChild<QWidget*>("qt_menubar_ext_button");
    EXPECT_TRUE(extension == nullptr || !extension->isVisible()) << "items hidden behind >>";
    MoveWindow(main, Rect{0, 0, 120, 300});
    EXPECT_EQ(w->host->width(), 120);
}

// A top-level window's rectangle is its frame's: at y = 0 the desktop's title bar is on the
// screen.
TEST_F(WindowBasics, ATopLevelRectangleIsItsFrames) {
    WindowHandle main = MakeTopLevel();
    QWidget* host = detail::Find(main)->host;
    EXPECT_EQ(host->frameGeometry().topLeft(), QPoint(0, 0));
    MoveWindow(main, Rect{30, 40, 330, 240});
    EXPECT_EQ(host->frameGeometry().topLeft(), QPoint(30, 40));
    // Right minus left and bottom minus top: 330 - 30 = 300 and 240 - 40 = 200.
    EXPECT_EQ(host->size(), QSize(300, 200));  // the offscreen platform draws no frame
}

// The system menu offers what the window's state allows: no Restore for a normal window, no
// Move or Size where the desktop cannot move windows (here, offscreen), nor for a maximised or
// minimised one.
TEST_F(WindowBasics, MaximiseRestoreAndWhatTheSystemMenuOffers) {
    WindowHandle main = MakeTopLevel();
    // Joins the system menu's usable entries into one string, each followed by a blank, which is
    // why the expected strings end in one. Separators (command 0) and greyed entries are left out.
    // The text is cut at the tab before the shortcut; without a tab, find gives npos and the whole
    // text stays.
    auto offered = [&] {
        std::string items;
        for (const MenuEntryView& entry : ListMenuEntries(main)) {
            if (entry.popup == "System" && entry.command != 0 && !entry.grey)
                items += entry.text.substr(0, entry.text.find('\t')) + " ";
        }
        return items;
    };
    EXPECT_EQ(offered(), "Mi&nimize Ma&ximize &Close ");

    SendMessage(main, MessageKind::SysCommand, static_cast<std::intptr_t>(SysCommand::Maximize));
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_TRUE(detail::Find(main)->host->isMaximized());
    EXPECT_EQ(offered(), "&Restore Mi&nimize &Close ");

    // Minimising a maximised window hides the zoomed state without forgetting it: Maximize is
    // offered again, yet the restore below returns to maximised. Only a second restore, from
    // there, gives the normal size.
    ShowWindow(main, ShowCommand::Minimize);
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_EQ(offered(), "&Restore Ma&ximize &Close ");
    ShowWindow(main, ShowCommand::Restore);  // back as it was: maximised
    EXPECT_TRUE(IsZoomed(main));

    SendMessage(main, MessageKind::SysCommand, static_cast<std::intptr_t>(SysCommand::Restore));
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_FALSE(detail::Find(main)->host->isMaximized());
    EXPECT_EQ(offered(), "Mi&nimize Ma&ximize &Close ");
    ProcessUntilIdle();
    EXPECT_EQ(GetClientRect(main), (Rect{0, 0, 400, 300}));
}

TEST_F(WindowBasics, DestroySendsDestroyToTheWindowThenItsChildren) {
    WindowHandle main = MakeTopLevel();
    WindowHandle child = MakeChild(main, 1, Rect{0, 0, 10, 10});
    // Drops the messages of creation, so that the two counted below come from DestroyWindow alone.
    received.clear();
    ASSERT_TRUE(DestroyWindow(main));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].window, main);
    EXPECT_EQ(received[1].window, child);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(child));
    // A handle that is already dead is refused with false, not treated as a second destruction.
    EXPECT_FALSE(DestroyWindow(main));
    // A fresh window does not get the handle of the one just destroyed.
    EXPECT_NE(MakeTopLevel(), main);
}

// The owned window is a desktop window of its own, kept above its owner, and goes with it.
TEST_F(WindowBasics, AnOwnedWindowGoesWithItsOwner) {
    WindowHandle main = MakeTopLevel();
    CreateParams params;
    params.className = "Probe";
    params.owner = main;
    params.rect = Rect{500, 0, 640, 160};
    WindowHandle owned = CreateWindow(params);
    ASSERT_NE(owned, 0);
    // An owner is not a parent: GetParent gives 0 and the window is listed as top-level, although
    // its Qt widget has the owner's widget as parent.
    EXPECT_EQ(GetParent(owned), 0);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<WindowHandle>{main, owned}));
    QWidget* host = detail::Find(owned)->host;
    EXPECT_TRUE(host->isWindow());
    EXPECT_EQ(host->parentWidget(), detail::Find(main)->host);

    received.clear();
    ASSERT_TRUE(DestroyWindow(main));
    // The owner's message comes first and the owned window's second, the same order as for a
    // parent and its child.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].window, owned);
    EXPECT_EQ(received[1].kind, MessageKind::Destroy);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowBasics, CreateRefusedByTheProcedureGivesNoWindow) {
    handler = [](const Message& m) -> std::optional<std::intptr_t> {
        // An answer of -1 to Create refuses the window. The caller then gets handle 0, and no
        // half-made window stays in the top-level list.
        if (m.kind == MessageKind::Create) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(MakeTopLevel(), 0);
    EXPECT_TRUE(GetTopLevelWindows().empty());
}

TEST_F(WindowBasics, CloseSystemCommandDestroysThroughTheDefaultHandling) {
    WindowHandle main = MakeTopLevel();
    // The command is only queued here. When the queue runs, the default handling turns it into one
    // Close message, and the default answer to that destroys the window.
    PostMessage(main, MessageKind::SysCommand, static_cast<std::intptr_t>(SysCommand::Close));
    ProcessUntilIdle();
    EXPECT_EQ(Count(main, MessageKind::Close), 1);
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(WindowBasics, ADisabledWindowCannotBeClosedByTheSystemCommand) {
    WindowHandle main = MakeTopLevel();
    EnableWindow(main, false);
    PostMessage(main, MessageKind::SysCommand, static_cast<std::intptr_t>(SysCommand::Close));
    ProcessUntilIdle();
    EXPECT_EQ(Count(main, MessageKind::Close), 0);
    // The same command works once the window is enabled, which shows that the disabled state alone
    // stopped the first one.
    EnableWindow(main, true);
    PostMessage(main, MessageKind::SysCommand, static_cast<std::intptr_t>(SysCommand::Close));
    ProcessUntilIdle();
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(WindowBasics, MinimisedWindowPaintsItsIconAndRestoreBringsBackItsContents) {
    WindowHandle main = MakeTopLevel();
    ProcessUntilIdle();
    // Drawn straight on the window's surface, outside any Paint message, so no handler could draw
    // this text a second time.
    GetWindowSurface(main).TextOut(0, 0, "schedule");
    ShowWindow(main, ShowCommand::Minimize);
    EXPECT_TRUE(IsIconic(main));
    EXPECT_EQ(GetClientRect(main), (Rect{0, 0, 32, 32}));
    handler = [](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind != MessageKind::Paint) return std::nullopt;
        PaintSurface surface = BeginPaint(m.window);
        surface.TextOut(0, 0, "9:41");
        EndPaint(surface);
        return 0;
    };
    ProcessUntilIdle();
    // The icon has a text layer of its own: it holds the one run painted while minimised, with
    // nothing of the window's normal contents.
    ASSERT_EQ(detail::Find(main)->text.Runs().size(), 1u);
    EXPECT_EQ(detail::Find(main)->text.Runs()[0].text, "9:41");
    // With no paint handler set and no queue run before the checks, the old text can only come
    // back from what was kept when the window was minimised.
    handler = nullptr;
    ShowWindow(main, ShowCommand::Restore);
    EXPECT_FALSE(IsIconic(main));
    EXPECT_EQ(GetClientRect(main), (Rect{0, 0, 400, 300}));
    ASSERT_EQ(detail::Find(main)->text.Runs().size(), 1u);
    EXPECT_EQ(detail::Find(main)->text.Runs()[0].text, "schedule");
}

TEST_F(WindowBasics, FocusMovesWithItsMessages) {
    WindowHandle main = MakeTopLevel();
    WindowHandle child = MakeChild(main, 1, Rect{0, 0, 10, 10});
    SetFocus(main);
    received.clear();
    // SetFocus returns the window that had the focus before. The loser hears KillFocus before the
    // gainer hears SetFocus.
    EXPECT_EQ(SetFocus(child), main);
    EXPECT_EQ(GetFocus(), child);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].kind, MessageKind::KillFocus);
    EXPECT_EQ(received[0].window, main);
    EXPECT_EQ(received[1].kind, MessageKind::SetFocus);
    // Destroying the focused child leaves the focus with no window; it does not pass to the
    // parent.
    DestroyWindow(child);
    EXPECT_EQ(GetFocus(), 0);
}

TEST_F(WindowBasics, TopLevelWindowsAreInTheRegistryWithTheirTitles) {
    WindowHandle main = MakeTopLevel("Orvandel");
    // Reads the registry afresh at each call, so it follows title changes and removal. It matches
    // process id and handle together, since a handle means something only within its own program.
    auto ownEntry = [&]() -> std::optional<RegisteredWindow> {
        for (const RegisteredWindow& entry : RegisteredWindows()) {
            if (entry.pid == getpid() && entry.handle == main) return entry;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(ownEntry());
    EXPECT_EQ(ownEntry()->title, "Orvandel");
    SetWindowText(main, "Orvandel Notebook - FIRST.NBK");
    EXPECT_EQ(ownEntry()->title, "Orvandel Notebook - FIRST.NBK");
    // The program's own window is registered at this point, yet it does not count as another
    // program's.
    EXPECT_TRUE(OtherProgramsWindows().empty());
    DestroyWindow(main);
    EXPECT_FALSE(ownEntry());
}

}  // namespace
}  // namespace wsys
