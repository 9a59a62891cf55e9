#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "resources/commands.h"
#include "store/records.h"
#include "tests/engine/fixture.h"
#include "wsys/textlayer.h"
#include "wsys/types.h"

namespace ov::test {

inline constexpr DayNumber kTuesday = kMonday + 1;

inline ActivitySpec Floating(const char* title, MinuteOfDay earliest, int duration,
                             std::uint8_t flags = 0) {
    return ActivitySpec{title, 0, duration, earliest, 0, flags};
}

inline ActivitySpec Fixed(const char* title, MinuteOfDay begin, int duration,
                          std::uint8_t flags = 0) {
    return ActivitySpec{title, begin, duration, 0, 0, static_cast<std::uint8_t>(FixedTime | flags)};
}

// The scheduler's main window on the offscreen platform (640 pixels wide), over a fresh store
// with Today = kMonday at 12:00 and the views' state reset.
class ViewsTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sends a command to the main window, lets every paint run and checks the store.
    void Send(Command command);
    // Runs `step` on the next dialog that opens (the dialog's loop waits for it), then
    // sends the command.
    void SendWithDialog(Command command, const std::function<void(wsys::WindowHandle)>& step);
    void SetNow(MinuteOfDay minute);

    // Shows `day` in the single view, as a rebuild of the main window does.
    void Show(DayNumber day);
    // An activity put last into `day` at `begin` (its earliest when 0), bypassing placement.
    LocalRef Add(DayNumber day, const ActivitySpec& spec, MinuteOfDay begin = 0);
    // The rows of a schedule window below its header line.
    std::vector<std::string> EntryRows(int window = 0) const;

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
