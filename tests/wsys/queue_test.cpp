/*
 * Drives the message queue, the timers and the nested loops through one top-level window whose
 * messages the fixture records in `received`. A test may set `handler` to react to a message or to
 * answer it with a value; the queue is then emptied with ProcessUntilIdle or drawn from by hand
 * with GetMessage. Timer tests put a fixed clock in place of the real one, so a tick comes from
 * advancing the clock and not from waiting.
 */
#include "wsys/queue.h"

#include <gtest/gtest.h>

#include "tests/wsys/fixture.h"

namespace wsys {
namespace {

class QueueTest : public test::WindowTest {
  protected:
    // The messages of the window's creation are worked off and dropped here, so the counts and
    // indexes in the tests cover only what the test itself causes.
    void SetUp() override {
        main = MakeTopLevel();
        ProcessUntilIdle();
        received.clear();
    }

    // Minute ticks on a fixed clock: each idle moment of the loop advances the clock by `step`
    // seconds, so the armed timers fall due one after the other.
    void UseSteppedClock(long step) {
        ov::InstallClock(&clock);
        SetTimerMode(TimerMode::Clock);
        SetIdleHandler([this, step] { clock.Advance(step); });
    }

    // The start lies exactly on a minute, 12:00:00.00, so a 60000 ms timer is due after one step
    // of 60 seconds.
    ov::FixedClock clock{ov::LocalTime{1990, 3, 12, 12, 0, 0, 0}};
    WindowHandle main = 0;
};

TEST_F(QueueTest, PostedMessagesComeInOrderAndSentOnesAtOnce) {
    PostMessage(main, MessageKind::User, 1);
    PostMessage(main, MessageKind::User, 2);
    // The sent message runs the window's procedure before SendMessage returns, ahead of the two
    // already queued: `received` holds one entry now, and 1 and 2 follow at indexes 1 and 2.
    EXPECT_EQ(SendMessage(main, MessageKind::User, 3), 0);
    ASSERT_EQ(received.size(), 1u);
    ProcessUntilIdle();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].wParam, 1);
    EXPECT_EQ(received[2].wParam, 2);
    // No window has the handle 4321: posting reports false, and sending gives 0 without reaching a
    // procedure.
    EXPECT_FALSE(PostMessage(4321, MessageKind::User));
    EXPECT_EQ(SendMessage(4321, MessageKind::User), 0);
}

TEST_F(QueueTest, WaitingMessagesAreDispatchedUntilTheWorkSaysStopOrTheQuitComes) {
    for (int i = 1; i <= 3; ++i)
        PostMessage(main, MessageKind::User, i);
    bool stop = false;
    handler = [&](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind == MessageKind::User && m.wParam == 2) stop = true;
        return std::nullopt;
    };
    // The condition turns true while message 2 is dispatched, so message 3 stays queued. True as
    // the result means that no quit was met, whether the work stopped or the queue ran empty.
    EXPECT_TRUE(DispatchWaitingMessages([&] { return stop; }));
    EXPECT_EQ(Count(main, MessageKind::User), 2) << "the third waits";
    EXPECT_TRUE(DispatchWaitingMessages([] { return false; }));
    EXPECT_EQ(Count(main, MessageKind::User), 3);

    PostQuitMessage(5);
    EXPECT_FALSE(DispatchWaitingMessages([] { return false; }));
    Message message;
    EXPECT_FALSE(GetMessage(message)) << "the quit stays for the loop";
    EXPECT_EQ(message.wParam, 5);
}

TEST_F(QueueTest, TypedCharactersKeepTheirOrderWhetherOrNotTheirKeyHasACode) {
    std::string typed;
    handler = [&](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind == MessageKind::Char) typed += static_cast<char>(m.wParam);
        return std::nullopt;
    };
    // "a,b" typed at once: the letters come as keys, the comma as a character.
    PostMessage(main, MessageKind::KeyDown, static_cast<std::intptr_t>('A'), 'a' << 8);
    // The comma is queued as a finished character while the letter before it is still a key press
    // with its character in the second byte of lParam. The letter's own Char must come before the
    // comma, or the text would read ",ab".
    PostMessage(main, MessageKind::Char, ',');
    PostMessage(main, MessageKind::KeyDown, static_cast<std::intptr_t>('B'), 'b' << 8);
    ProcessUntilIdle();
    EXPECT_EQ(typed, "a,b");
}

TEST_F(QueueTest, QuitEndsTheLoopWithItsCodeAfterThePostedMessages) {
    PostMessage(main, MessageKind::User, 1);
    PostQuitMessage(7);
    Message message;
    ASSERT_TRUE(GetMessage(message));
    EXPECT_EQ(message.kind, MessageKind::User);
    // GetMessage returns false for the quit but still fills in the message, which is how a loop
    // learns its exit code.
    ASSERT_FALSE(GetMessage(message));
    EXPECT_EQ(message.kind, MessageKind::Quit);
    EXPECT_EQ(message.wParam, 7);
}

TEST_F(QueueTest, ClockTimersFallDueAtTheirArmingTimePlusTheDelay) {
    // One hundredth before the full minute: the 10 ms timer is due at 12:01:00.00 exactly, so it
    // must stay silent now and tick after an advance of one hundredth.
    clock.Set(ov::LocalTime{1990, 3, 12, 12, 0, 59, 99});
    ov::InstallClock(&clock);
    SetTimerMode(TimerMode::Clock);
    ASSERT_EQ(SetTimer(main, 1, 10), 1u);
    EXPECT_EQ(TimerDelay(main, 1), 10u);
    ProcessUntilIdle();
    EXPECT_EQ(Count(main, MessageKind::Timer), 0);
    clock.Advance(0, 1);
    ProcessUntilIdle();
    EXPECT_EQ(Count(main, MessageKind::Timer), 1);
    clock.Advance(3600);
    ProcessUntilIdle();
    EXPECT_EQ(Count(main, MessageKind::Timer), 1);  // one tick per arming
    EXPECT_FALSE(TimerDelay(main, 1));

    SetTimer(main, 2, 1000);
    EXPECT_TRUE(KillTimer(main, 2));
    // Two seconds are well past the 1000 ms delay, so the unchanged count shows that the killed
    // timer is gone.
    clock.Advance(2);
    ProcessUntilIdle();
    EXPECT_EQ(Count(main, MessageKind::Timer), 1);
    EXPECT_FALSE(KillTimer(main, 2));
}

TEST_F(QueueTest, RefusedTimersReturnZero) {
    SetTimersRefused(true);
    EXPECT_EQ(SetTimer(main, 1, 60000), 0u);
    SetTimersRefused(false);
    EXPECT_EQ(SetTimer(main, 1, 60000), 1u);
    EXPECT_EQ(SetTimer(4321, 1, 60000), 0u);
}

TEST_F(QueueTest, TimersOfADestroyedWindowGo) {
    ov::InstallClock(&clock);
    SetTimerMode(TimerMode::Clock);
    WindowHandle other = MakeTopLevel("other");
    SetTimer(other, 1, 10);
    DestroyWindow(other);
    clock.Advance(1);
    ProcessUntilIdle();
    EXPECT_EQ(Count(other, MessageKind::Timer), 0);
}

TEST_F(QueueTest, TimerTicksArriveInsideANestedLoop) {
    UseSteppedClock(60);
    int ticksInside = 0;
    bool inside = false;
    handler = [&](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind != MessageKind::Timer) return std::nullopt;
        if (inside) ++ticksInside;
        // A timer ticks once per arming, so without this the loop would see one tick only. Armed
        // at 12:00, it ticks at 12:01, 12:02 and 12:03, which gives the three ticks and the minute
        // 3 checked below.
        KillTimer(m.window, 1);
        SetTimer(m.window, 1, 60000);  // re-armed for the next minute, as the program does
        return 0;
    };
    SetTimer(main, 1, 60000);
    inside = true;
    EXPECT_TRUE(RunModalLoop([&] { return ticksInside == 3; }));
    inside = false;
    EXPECT_EQ(ticksInside, 3);
    EXPECT_EQ(clock.Now().minute, 3);
    // The idle handler holds `this` and would advance the clock of a finished test if it stayed
    // installed.
    SetIdleHandler(nullptr);
}

TEST_F(QueueTest, QuitInsideANestedLoopEndsItAndReachesTheOuterLoop) {
    PostMessage(main, MessageKind::User);
    handler = [](const Message& m) -> std::optional<std::intptr_t> {
        if (m.kind == MessageKind::User) PostQuitMessage(3);
        return std::nullopt;
    };
    // The condition is never true, so only the quit can end this loop. It returns false and leaves
    // the quit for the GetMessage below.
    EXPECT_FALSE(RunModalLoop([] { return false; }));
    Message message;
    EXPECT_FALSE(GetMessage(message));
    EXPECT_EQ(message.wParam, 3);
}

}  // namespace
}  // namespace wsys
