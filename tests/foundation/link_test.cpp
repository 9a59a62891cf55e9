/*
 * Exercises doubly linked chains whose links are local heap blocks named by small references, with
 * 0 for none. A chain starts at a head that carries no item; links are allocated apart and then
 * inserted, swapped or unlinked, and the tests walk the result in both directions. The later part
 * feeds null references, heads and links in the wrong order to the same functions, and expects the
 * process to end with a code particular to the misuse.
 */
#include "foundation/link.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/mem.h"
#include "tests/support/recording_ui.h"

namespace ov {
namespace {

// The heaps outlive a single test, so they are reset on both sides of it; otherwise the block
// counts and a failure armed by one test would carry over into the next.
class ChainTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetHeaps(); }
    void TearDown() override { ResetHeaps(); }

    // Returns a link that is in no chain yet; the caller has to insert it. The status is dropped,
    // so this is for tests that expect the allocation to succeed.
    LocalRef NewLink(std::uint16_t item) {
        Status status = 0;
        LocalRef link = AllocLocal(status, kLongLink);
        SetLinkItem(link, item);
        return link;
    }

    // The items from the head's next to the end, checking both directions on the way.
    static std::vector<std::uint16_t> Items(LocalRef head) {
        std::vector<std::uint16_t> items;
        for (LocalRef link = LinkNext(head); link != 0; link = LinkNext(link)) {
            EXPECT_EQ(LinkNext(LinkPrevious(link)), link);
            items.push_back(LinkItem(link));
        }
        return items;
    }

    test::RecordingInterface ui;
};

TEST_F(ChainTest, NewChainIsAnEmptyZeroedHead) {
    Status status = 0;
    LocalRef head = CreateChain(status);
    ASSERT_NE(head, 0);
    EXPECT_EQ(LinkPrevious(head), 0);
    EXPECT_EQ(LinkNext(head), 0);
    EXPECT_EQ(LinkItem(head), 0);
    // CountLinks counts the link it is given, so starting at the head's next leaves the head out.
    EXPECT_EQ(CountLinks(LinkNext(head)), 0u);
    EXPECT_EQ(ValidateChain(head), 1);
    EXPECT_EQ(FindChainHead(head), head);
}

TEST_F(ChainTest, InsertsAfterHeadLastAndMiddle) {
    Status status = 0;
    LocalRef head = CreateChain(status);
    LocalRef a = NewLink(1);
    InsertLinkAfter(a, head);
    EXPECT_EQ(LinkPrevious(a), head);
    EXPECT_EQ(LinkNext(a), 0);
    LocalRef c = NewLink(3);
    InsertLinkAfter(c, a);
    LocalRef b = NewLink(2);
    // Inserting between two links has to change both neighbours: a's next and c's previous now
    // lead to b.
    InsertLinkAfter(b, a);
    EXPECT_EQ(Items(head), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(LinkPrevious(c), b);
    EXPECT_EQ(CountLinks(LinkNext(head)), 3u);
    EXPECT_EQ(FindChainHead(c), head);
    EXPECT_EQ(ValidateChain(head), 1);
}

TEST_F(ChainTest, UnlinkKeepsTheLinksOwnFields) {
    Status status = 0;
    LocalRef head = CreateChain(status);
    LocalRef a = NewLink(1);
    InsertLinkAfter(a, head);
    LocalRef b = NewLink(2);
    InsertLinkAfter(b, a);
    UnlinkLink(b);
    EXPECT_EQ(LinkNext(a), 0);
    // Unlinking changes the neighbours but not the link itself. b still refers back to a, so the
    // head can be found from a link that is no longer in the chain.
    EXPECT_EQ(LinkPrevious(b), a);
    EXPECT_EQ(FindChainHead(b), head);
    UnlinkLink(a);
    EXPECT_EQ(LinkNext(head), 0);
}

TEST_F(ChainTest, SwapsNeighboursIncludingTheLastPair) {
    Status status = 0;
    LocalRef head = CreateChain(status);
    LocalRef a = NewLink(1), b = NewLink(2), c = NewLink(3);
    InsertLinkAfter(a, head);
    InsertLinkAfter(b, a);
    InsertLinkAfter(c, b);
    // The first argument has to stand directly before the second. After this swap c follows a,
    // which is what makes the next call, with a and c, valid.
    SwapWithNextLink(b, c);
    EXPECT_EQ(Items(head), (std::vector<std::uint16_t>{1, 3, 2}));
    EXPECT_EQ(LinkNext(b), 0);
    SwapWithNextLink(a, c);
    EXPECT_EQ(Items(head), (std::vector<std::uint16_t>{3, 1, 2}));
    EXPECT_EQ(ValidateChain(head), 1);
}

TEST_F(ChainTest, FreeingTheHeadReturnsEveryLinkButNoItem) {
    Status status = 0;
    LocalRef head = CreateChain(status);
    Handle record = AllocGlobal(status, 27);
    for (int i = 0; i < 3; ++i) {
        LocalRef link = NewLink(record);
        InsertLinkAfter(link, head);
    }
    // The head and three links make four local blocks. The three links share one record, which
    // lives in the global heap and must outlast them.
    EXPECT_EQ(LiveBlockCount(HeapKind::Local), 4u);
    FreeChainLinks(head);
    EXPECT_EQ(LiveBlockCount(HeapKind::Local), 0u);
    EXPECT_EQ(LiveBlockCount(HeapKind::Global), 1u);
}

TEST_F(ChainTest, ValidateRefusesNullAndABrokenBackReference) {
    EXPECT_EQ(ValidateChain(0), 0);
    Status status = 0;
    LocalRef head = CreateChain(status);
    LocalRef a = NewLink(1), b = NewLink(2);
    InsertLinkAfter(a, head);
    InsertLinkAfter(b, a);
    LocalRef stray = CreateChain(status);
    // The forward path from head to a to b is still whole, so the fault shows up only when a's
    // previous is compared with the link before it.
    SetLinkPrevious(a, stray);
    EXPECT_EQ(ValidateChain(head), 0);
}

TEST_F(ChainTest, HeadAllocationFailureReportsEvenWithAnAlreadySetFlag) {
    FailNthAllocation(HeapKind::Local, 1);
    Status status = 0;
    EXPECT_EQ(CreateChain(status), 0);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "*** Insufficient Memory ***\n\nUnable to create new chain");

    // The armed failure was used up by the first call. A flag already set on entry is enough for
    // CreateChain to return 0 and show a second box.
    Status alreadySet = 1;
    EXPECT_EQ(CreateChain(alreadySet), 0);
    EXPECT_EQ(ui.boxes.size(), 2u);
}

// Each misuse ends the process with its own code.
struct Misuse {
    const char* name;
    void (*act)();
    // The module name in capitals and a number, as InternalErrorText puts them together after
    // "207-".
    const char* code;
};

// Builds head, first, second in that order and hands back all three. Nothing is freed, because the
// callers run in the child process of a death test.
LocalRef TwoLinkChain(LocalRef* first, LocalRef* second) {
    Status status = 0;
    LocalRef head = CreateChain(status);
    *first = AllocLocal(status, kLongLink);
    *second = AllocLocal(status, kLongLink);
    InsertLinkAfter(*first, head);
    InsertLinkAfter(*second, *first);
    return head;
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in Misuse.
// Whatever a case needs it therefore has to build itself.
const Misuse kMisuses[] = {
    {"FreeNull", [] { FreeChainLinks(0); }, "207-LINK36"},
    {"HeadOfNull", [] { FindChainHead(0); }, "207-LINK53"},
    {"InsertNullNew",
     [] {
         Status s = 0;
         InsertLinkAfter(0, CreateChain(s));
     },
     "207-LINK71"},
    {"InsertAfterNull",
     [] {
         Status s = 0;
         InsertLinkAfter(AllocLocal(s, 8), 0);
     },
     "207-LINK74"},
    {"UnlinkNull", [] { UnlinkLink(0); }, "207-LINK120"},
    {"UnlinkHead",
     [] {
         Status s = 0;
         UnlinkLink(CreateChain(s));
     },
     "207-LINK123"},
    {"SwapNullFirst",
     [] {
         Status s = 0;
         SwapWithNextLink(0, AllocLocal(s, 8));
     },
     "207-TASK337"},
    {"SwapNullSecond",
     [] {
         Status s = 0;
         SwapWithNextLink(AllocLocal(s, 8), 0);
     },
     "207-TASK339"},
    {"SwapHead",
     [] {
         LocalRef a, b;
         // The head and a are neighbours, so what gets refused here is the head as a member of the
         // pair, not the distance between the two.
         LocalRef head = TwoLinkChain(&a, &b);
         SwapWithNextLink(head, a);
     },
     "207-TASK341"},
    {"SwapNotAdjacent",
     [] {
         LocalRef a, b;
         TwoLinkChain(&a, &b);
         // The two are neighbours but passed in reverse: b is the last link, so its next is not a.
         SwapWithNextLink(b, a);
     },
     "207-TASK343"},
};

class ChainMisuseTest : public ::testing::TestWithParam<Misuse> {};

TEST_P(ChainMisuseTest, EndsTheProgramWithTheReport) {
    // The exit code is 0 in all cases, so the text on stderr tells them apart. The newline at the
    // end of the pattern keeps a code from matching a longer one that starts the same way.
    EXPECT_EXIT(GetParam().act(), ::testing::ExitedWithCode(0),
                std::string("report Error#  ") + GetParam().code + "\n");
}

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Codes, ChainMisuseTest, ::testing::ValuesIn(kMisuses),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ov
