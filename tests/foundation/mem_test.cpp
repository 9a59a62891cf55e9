/*
 * Exercises the local and global heaps, whose blocks go by number, and the record and rule locks
 * and memory probe that work with them. A failed allocation returns 0 and sets the caller's status
 * to 1; a later success does not clear it, so several allocations can share one check. Failures
 * are forced with FailNthAllocation or SetByteBudget, and the messages they cause are read from
 * the recording interface. Misuse of a block or lock ends the process, so those cases run as death
 * tests.
 */
#include "foundation/mem.h"

#include <gtest/gtest.h>

#include "foundation/util.h"
#include "tests/support/recording_ui.h"

namespace ov {
namespace {

class MemTest : public ::testing::Test {
  protected:
    // The heaps outlive a single test, so blocks left by one would otherwise be counted in the
    // next; the test that uses up the names leaves 65535 of them.
    void SetUp() override { ResetHeaps(); }
    void TearDown() override { ResetHeaps(); }
    // No test hands this to the heap code; the boxes and beeps that code raises are simply found
    // here afterwards.
    test::RecordingInterface ui;
};

TEST_F(MemTest, BlocksAreZeroedAndNamedFromOne) {
    Status status = 0;
    LocalRef local = AllocLocal(status, 28);
    Handle global = AllocGlobal(status, 27);
    EXPECT_EQ(status, 0);
    EXPECT_NE(local, 0);
    EXPECT_NE(global, 0);
    EXPECT_EQ(LocalSize(local), 28u);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(LocalBytes(local)[i], 0);
    std::uint8_t* bytes = GlobalLock(global);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(bytes[i], 0);
    GlobalUnlock(global);
}

TEST_F(MemTest, FreeingNothingReturnsZeroAndReportsNothing) {
    EXPECT_EQ(FreeLocal(0), 0);
    EXPECT_EQ(FreeGlobal(0), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MemTest, NthAllocationFailsAndTheFlagStaysSet) {
    // Either counts both heaps together: the local block is the first and succeeds, the global one
    // is the second and fails, the third succeeds again.
    FailNthAllocation(HeapKind::Either, 2);
    Status status = 0;
    EXPECT_NE(AllocLocal(status, 8), 0);
    EXPECT_EQ(AllocGlobal(status, 8), 0);
    EXPECT_EQ(status, 1);
    EXPECT_NE(AllocLocal(status, 8), 0);
    EXPECT_EQ(status, 1);
}

TEST_F(MemTest, EachHeapCountsItsOwnFailures) {
    // The local allocation that comes first does not use up the count, so the first global one
    // still fails.
    FailNthAllocation(HeapKind::Global, 1);
    Status status = 0;
    EXPECT_NE(AllocLocal(status, 8), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(AllocGlobal(status, 8), 0);
    EXPECT_EQ(status, 1);
}

TEST_F(MemTest, ByteBudgetRefusesWhatWouldPassIt) {
    // The budget covers all live global blocks: 27 fits, 27 + 27 = 54 does not, and after the free
    // 27 fits again.
    SetByteBudget(HeapKind::Global, 40);
    Status status = 0;
    Handle first = AllocGlobal(status, 27);
    EXPECT_EQ(AllocGlobal(status, 27), 0);
    EXPECT_EQ(status, 1);
    status = 0;
    // A refused resize leaves the block as it was, still 27 bytes and still to be freed by its
    // owner.
    EXPECT_EQ(ReallocGlobal(status, first, 41, 0), 0);
    EXPECT_EQ(GlobalSize(first), 27u);
    FreeGlobal(first);
    status = 0;
    EXPECT_NE(AllocGlobal(status, 27), 0);
    EXPECT_EQ(status, 0);
}

TEST_F(MemTest, ReallocKeepsTheContents) {
    Status status = 0;
    Handle h = AllocGlobal(status, 4);
    GlobalLock(h)[3] = 7;
    GlobalUnlock(h);
    // Growing keeps the handle, so whoever holds it needs no new one; the byte is read through a
    // fresh lock.
    EXPECT_EQ(ReallocGlobal(status, h, 10, 0), h);
    EXPECT_EQ(GlobalSize(h), 10u);
    EXPECT_EQ(GlobalLock(h)[3], 7);
    GlobalUnlock(h);
}

TEST_F(MemTest, RunningOutOfNamesIsAnAllocationFailure) {
    Status status = 0;
    // 0 means failure, which leaves the names 1 to 65535; the next allocation fails for want of a
    // name, however small it is.
    for (int i = 0; i < 65535; ++i)
        ASSERT_NE(AllocLocal(status, 1), 0);
    EXPECT_EQ(AllocLocal(status, 1), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(LiveBlockCount(HeapKind::Local), 65535u);
}

TEST_F(MemTest, ProbeLeavesTheHeapAsItFoundIt) {
    EXPECT_EQ(ProbeMemory(), 1);
    EXPECT_EQ(LiveBlockCount(HeapKind::Local), 0u);
    FailNthAllocation(HeapKind::Local, 1);
    EXPECT_EQ(ProbeMemory(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "*** Insufficient Memory ***\n\nUnable to continue.");
    EXPECT_EQ(ui.beeps, 1);
}

// Only a failed allocation is reported, once, with the caller's text; the flag stays set.
TEST_F(MemTest, AnAllocationThatFailsIsReportedWithItsOperationsText) {
    Status status = 0;
    EXPECT_NE(AllocLocalOrReport(status, 8, "Couldn't add recurring activity"), 0);
    EXPECT_NE(AllocGlobalOrReport(status, 27, "Couldn't create new activity"), 0);
    EXPECT_TRUE(ui.boxes.empty());
    FailNthAllocation(HeapKind::Global, 1);
    EXPECT_EQ(AllocGlobalOrReport(status, 27, "Couldn't create new activity"), 0);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "*** Insufficient Memory ***\n\nCouldn't create new activity");
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(MemTest, LockCountsAreSeenByTheRecordLock) {
    Status status = 0;
    Handle h = AllocGlobal(status, 27);
    // A record lock is one lock on the global block, so the heap's own count and its list of
    // locked blocks both show it.
    LockRecord(h);
    EXPECT_EQ(GlobalLockCount(h), 1u);
    EXPECT_EQ(LockedGlobalBlocks(), std::vector<Handle>{h});
    UnlockRecord(h);
    EXPECT_TRUE(LockedGlobalBlocks().empty());
}

#if defined(__SANITIZE_ADDRESS__)
// Blocks share the heap's table, but a stray access past a block's size is caught all the same.
TEST(MemDeathTest, ReachingPastABlocksSizeIsCaught) {
    Status status = 0;
    LocalRef link = AllocLocal(status, 6);
    // Six bytes have the indices 0 to 5, so 6 is the first one outside. The write happens in a
    // child process and leaves this one's heap alone.
    EXPECT_DEATH(LocalBytes(link)[6] = 1, "AddressSanitizer");
    FreeLocal(link);
    LocalRef freed = AllocLocal(status, 8);
    // The pointer is taken while the block is live, so that the write after the free is what gets
    // caught.
    std::uint8_t* bytes = LocalBytes(freed);
    FreeLocal(freed);
    EXPECT_DEATH(bytes[0] = 1, "AddressSanitizer");
}
#endif

// The path is cut in place; the result is 1 when a separator was found and 0 when there was none
// and the string is unchanged.
TEST(DirectoryOfPathTest, CutsAfterTheLastSeparator) {
    std::string path = "/home/user/TIMEDATA.PAK";
    EXPECT_EQ(DirectoryOfPath(path), 1);
    EXPECT_EQ(path, "/home/user/");
    std::string bare = "TIMEDATA.PAK";
    EXPECT_EQ(DirectoryOfPath(bare), 0);
    EXPECT_EQ(bare, "TIMEDATA.PAK");
}

// One wrong use of a block or lock and the code its report must carry. The name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct LockMisuse {
    const char* name;
    void (*act)();
    const char* code;
};

Handle NewRecord() {
    Status status = 0;
    return AllocGlobal(status, 27);
}

const LockMisuse kLockMisuses[] = {
    {"FreeLocalTwice",
     [] {
         Status s = 0;
         LocalRef r = AllocLocal(s, 2);
         FreeLocal(r);
         FreeLocal(r);
     },
     "207-MEM116"},
    {"FreeGlobalTwice",
     [] {
         Handle h = NewRecord();
         FreeGlobal(h);
         FreeGlobal(h);
     },
     "207-MEM84"},
    {"LockNullRecord", [] { LockRecord(0); }, "207-UTIL116"},
    {"LockRecordTwice",
     [] {
         Handle h = NewRecord();
         LockRecord(h);
         LockRecord(h);
     },
     "207-UTIL125"},
    {"UnlockNullRecord", [] { UnlockRecord(0); }, "207-UTIL249"},
    {"UnlockStillLocked",
     [] {
         // Two locks and one unlock leave the count at one, which UnlockRecord reports.
         Handle h = NewRecord();
         GlobalLock(h);
         GlobalLock(h);
         UnlockRecord(h);
     },
     "207-UTIL251"},
    {"LockNullRule", [] { LockRule(0); }, "207-BETA237"},
    {"LockMissingRule", [] { LockRule(999); }, "207-BETA241"},
    {"UnlockNullRule", [] { UnlockRule(0); }, "207-BETA267"},
    {"UnlockRuleStillLocked",
     [] {
         Handle h = NewRecord();
         // Unlike LockRecord, LockRule accepts a second lock; it is the unlock that reports the
         // one remaining.
         LockRule(h);
         LockRule(h);
         UnlockRule(h);
     },
     "207-BETA271"},
};

class LockMisuseTest : public ::testing::TestWithParam<LockMisuse> {};

TEST_P(LockMisuseTest, EndsTheProgramWithTheReport) {
    // The process must end by an ordinary exit with status 0, not by a signal. The text is a
    // regular expression searched for in the child's standard error.
    EXPECT_EXIT(GetParam().act(), ::testing::ExitedWithCode(0),
                std::string("report Error#  ") + GetParam().code + "\n");
}

INSTANTIATE_TEST_SUITE_P(Codes, LockMisuseTest, ::testing::ValuesIn(kLockMisuses),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ov
