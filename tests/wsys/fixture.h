/*
 * Base for tests that need windows: it records what the "Probe" windows receive and restores the
 * shared state of the window system afterwards. Messages go from the class's procedure to the
 * running test through a static pointer, then into `received`, then to the test's `handler`, and
 * last to the default handling.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "wsys/msgbox.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys::test {

// A window class "Probe" whose procedure records every message and hands it to `handler`
// (default handling when that returns nothing). Destroys every window at the end of a test.
class WindowTest : public ::testing::Test {
  protected:
    WindowTest() {
        // The procedure captures nothing and looks up the running test at each message, so a
        // registration does not tie it to one test object.
        RegisterClass(WindowClass{"Probe", [](const Message& m) { return Current()->Handle(m); }});
        current_ = this;
    }

    // `current_` is cleared last, because destroying windows and emptying the queue can still send
    // messages to the procedure, which dereferences it.
    ~WindowTest() override {
        for (WindowHandle window : GetTopLevelWindows())
            DestroyWindow(window);
        ProcessUntilIdle();
        SetTimersRefused(false);
        SetTimerMode(TimerMode::Real);
        SetBoxResponder(nullptr);
        SetBeepListener(nullptr);
        ov::InstallClock(nullptr);
        current_ = nullptr;
    }

    WindowHandle MakeTopLevel(const std::string& title = "Probe window") {
        CreateParams params;
        params.className = "Probe";
        params.title = title;
        params.rect = Rect{0, 0, 400, 300};
        params.visible = true;
        return CreateWindow(params);
    }

    WindowHandle MakeChild(WindowHandle parent, int id, const Rect& rect, bool caption = false) {
        CreateParams params;
        params.className = "Probe";
        params.parent = parent;
        params.childId = id;
        params.rect = rect;
        params.visible = true;
        params.caption = caption;
        return CreateWindow(params);
    }

    int Count(WindowHandle window, MessageKind kind) const {
        int count = 0;
        for (const Message& m : received)
            count += m.window == window && m.kind == kind ? 1 : 0;
        return count;
    }

    std::function<std::optional<std::intptr_t>(const Message&)> handler;
    std::vector<Message> received;

  private:
    static WindowTest* Current() { return current_; }
    std::intptr_t Handle(const Message& m) {
        // Recorded before the handler runs, so messages that the handler answers itself are
        // counted too.
        received.push_back(m);
        if (handler) {
            if (std::optional<std::intptr_t> result = handler(m)) return *result;
        }
        return DefWindowProc(m);
    }

    static inline WindowTest* current_ = nullptr;
};

}  // namespace wsys::test
