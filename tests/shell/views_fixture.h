#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "resources/commands.h"
#include "tests/engine/fixture.h"
#include "wsys/textlayer.h"
#include "wsys/types.h"

namespace ov::test {

// The scheduler's main window on the offscreen platform (640 pixels wide), over a fresh store
// with Today = kMonday at 12:00 and the views' state reset.
class ViewsTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sends a command to the main window and lets every paint run.
    void Send(Command command);
    // Runs `step` on the next dialog that opens (the dialog's loop waits for it), then
    // sends the command.
    void SendWithDialog(Command command, const std::function<void(wsys::WindowHandle)>& step);
    void SetNow(MinuteOfDay minute);

    wsys::WindowHandle Window(int index) const;
    // What the window shows, a row per line: "x:text" runs with [strike] [underline] [grey]
    // [inverted] marks.
    static std::vector<std::string> Rows(wsys::WindowHandle window);
    // The same without positions: the runs of each row joined by " | ".
    static std::vector<std::string> Texts(wsys::WindowHandle window);
    // The runs of the row at `y`.
    static std::vector<wsys::TextRun> RunsAt(wsys::WindowHandle window, int y);
    static wsys::Rect OuterRect(wsys::WindowHandle window);
    static std::string HeaderLine(wsys::WindowHandle window);

    wsys::WindowHandle main = 0;
    int beeps = 0;
    FixedClock clock{LocalTime{2026, 7, 20, 12, 0}};
};

}  // namespace ov::test
