/*
 * Checks how a window's place passes from one window to the next: as text in the profile, as a
 * rectangle fitted to the screen, and through live windows. The last test runs the whole path,
 * where destroying a window writes its text under a profile section and the next window of that
 * section takes it up. The profile path outlives a single window, so the fixture points it at a
 * scratch file and clears it afterwards.
 */
#include "wsys/placement.h"

#include <QWidget>
#include <optional>

#include "tests/support/scratch.h"
#include "tests/wsys/fixture.h"
#include "wsys/detail.h"
#include "wsys/profile.h"

namespace wsys {
namespace {

TEST(PlacementText, ReadsWhatItWritesAndRefusesTheRest) {
    // Edges go in, but position and size are written: 780 - -20 gives 800 and 640 - 40 gives 600.
    const Placement kept{Rect{-20, 40, 780, 640}, true};
    EXPECT_EQ(PlacementText(kept), "-20,40,800,600,1");
    const std::optional<Placement> read = ParsePlacement("-20,40,800,600,1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->normal, kept.normal);
    EXPECT_TRUE(read->maximized);
    for (const char* refused :
         {"", "10,10,800,600", "10,10,800,600,1,3", "10,10,800,600,2", "10,10,99,600,0",
          "10,10,800,x,0", "10, 10,800,600,0", "10,10,800,600,0 "})
        EXPECT_FALSE(ParsePlacement(refused)) << refused;
}

TEST(PlacementScreen, ARectangleIsMovedAndCutToLieInside) {
    const Rect screen{0, 0, 1024, 768};
    struct Case {
        Rect kept;
        Rect placed;
    };
    // The size is kept where it fits, so beyond the screen the left edge becomes 1024 - 800 = 224
    // and the top 768 - 600 = 168.
    const Case cases[] = {
        {{100, 50, 900, 650}, {100, 50, 900, 650}},         // inside: as it was
        {{1500, 1200, 2300, 1800}, {224, 168, 1024, 768}},  // beyond: to the far corner
        {{-300, -40, 500, 560}, {0, 0, 800, 600}},          // before: to the near corner
        {{10, 10, 2010, 1010}, {0, 0, 1024, 768}},          // larger: the whole screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithinScreen(c.kept, screen), c.placed);
}

// Destroyed, a window writes where it stood and whether it was maximised; the next window of
// that section is given both.
class PlacementTest : public test::WindowTest {
  protected:
    PlacementTest() { SetProfilePath(scratch_.Path() + "/win.ini"); }
    // Runs before scratch_ is destroyed, so the profile path does not go on naming a removed
    // directory.
    ~PlacementTest() override { SetProfilePath(""); }

    WindowHandle Remembered() {
        const WindowHandle window = MakeTopLevel();
        RememberPlacement(window, "Probe");
        ShowWindow(window, ShowCommand::Show);
        ProcessUntilIdle();
        return window;
    }

  private:
    const ov::test::ScratchDirectory scratch_{"ov-placement"};
};

TEST_F(PlacementTest, AWindowComesBackWhereItWasLeft) {
    WindowHandle window = Remembered();
    MoveWindow(window, Rect{30, 40, 530, 440});
    DestroyWindow(window);
    const std::string kept = GetProfileString("Probe", "Window", "");
    const std::optional<Placement> placement = ParsePlacement(kept);
    ASSERT_TRUE(placement) << kept;
    EXPECT_EQ(placement->normal.Width(), 500);
    EXPECT_FALSE(placement->maximized);

    window = Remembered();
    QWidget* host = detail::Find(window)->host;
    EXPECT_EQ(host->geometry(), QRect(placement->normal.left, placement->normal.top, 500, 400));
    ShowWindow(window, ShowCommand::Maximize);
    ProcessUntilIdle();
    DestroyWindow(window);
    // Maximising changes the flag alone: the rectangle written is still the normal one, not the
    // size of the maximised window.
    EXPECT_EQ(GetProfileString("Probe", "Window", ""), PlacementText({placement->normal, true}));

    window = Remembered();
    EXPECT_TRUE(IsZoomed(window));
}

}  // namespace
}  // namespace wsys
