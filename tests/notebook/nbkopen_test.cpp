/*
 * Checks how a notebook opens, reads page bodies, merges another file and stores bodies in the
 * TempFile. Files come from NotebookImage, some with bytes damaged by offset, and OpenNotebook
 * loads their index; PageText or ReadPageBody then fetches a body through its entry. A refused
 * open or merge returns 0 and adds to `reports`, while an index that finds no memory raises
 * NotebookOutOfMemory; the notebook held before must survive both.
 */
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "resources/nb_strings.h"
#include "tests/notebook/nbk_fixture.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

using OpenTest = NotebookFileTest;

TEST_F(OpenTest, ReadsTheIndexInFileOrderAndEachBodyByItsOffset) {
    std::vector<std::uint8_t> file = NotebookImage({
        {.title = "Zoo", .serial = 7, .text = "Lions\r\nTigers"},
        {.title = "Apple", .serial = 0xFFF0, .text = "Red"},
    });
    file[EntryAt(1) + 10] = kEntryNew;  // flags in a file mean nothing
    WriteFile("notes.nbk", file);
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("NOTES.NBK")), 1) << "found ignoring case";
    EXPECT_EQ(book->notebookName, PathOf("notes.nbk"));
    ASSERT_EQ(book->index.Count(), 2);
    EXPECT_EQ(TitleOf(book->index.At(0)), "Zoo");
    EXPECT_EQ(PageFlags(book->index.At(1)), 0);
    EXPECT_EQ(PageText(*book, 0), "Lions\r\nTigers");
    EXPECT_EQ(PageText(*book, 1), "Red");
    // 0xFFF0 is -16 as a signed word, so the 7 of the first page is the highest.
    EXPECT_EQ(book->serialCounter, 7) << "serials compare as signed numbers";
    EXPECT_FALSE(book->modified);
    EXPECT_TRUE(reports.empty());
}

TEST_F(OpenTest, AFileThatIsNoNotebookLeavesTheOpenNotebookAsItWas) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"another signature", {'M', 'G', 'X', 1, 0}},
        {"no page count", {'M', 'G', 'C'}},
        {"empty", {}},
        {"index cut short",
         [] {
             auto f = NotebookImage({{.title = "A"}, {.title = "B"}});
             // Two entries need 5 + 2 * 52 = 109 bytes; the file stops at 57 + 20 = 77, inside the
             // second one.
             f.resize(EntryAt(1) + 20);
             return f;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        WriteFile("open.nbk", NotebookImage({{.title = "Kept", .text = "here"}}));
        auto book = NewBook();
        ASSERT_EQ(book->OpenNotebook(PathOf("open.nbk")), 1);
        WriteFile("other.nbk", c.bytes);
        EXPECT_EQ(book->OpenNotebook(PathOf("other.nbk")), 0);
        EXPECT_EQ(reports, (decltype(reports){{kNotANotebookFile, ""}}));
        EXPECT_EQ(book->notebookName, PathOf("open.nbk"));
        EXPECT_EQ(PageText(*book, 0), "here");
    }
}

TEST_F(OpenTest, AMissingFileOrADirectoryIsNamedWithWhatIsWrong) {
    auto book = NewBook();
    EXPECT_EQ(book->OpenNotebook(PathOf("missing.nbk")), 0);
    std::filesystem::create_directory(PathOf("dir.nbk"));
    // The name is found ignoring case, so this reaches dir.nbk, but the report repeats the name as
    // it was asked for.
    EXPECT_EQ(book->OpenNotebook(PathOf("DIR.NBK")), 0);
    EXPECT_EQ(reports, (decltype(reports){{kCannotFind, PathOf("missing.nbk")},
                                          {kCannotOpen, PathOf("DIR.NBK")}}));
    EXPECT_EQ(causes, (std::vector<std::string>{"", "It is a folder, not a file."}));
}

// An entry takes 52 bytes: 1260 of them make 65520, still under 64 KB (65536), while 1261 make
// 65572. The larger file raises instead of returning 0, and the index and name of the notebook
// opened before stay.
TEST_F(OpenTest, AnIndexOf1260PagesOpensAndOneOf1261IsTooLargeForMemory) {
    auto book = NewBook();
    std::vector<ImagePage> pages(1260, ImagePage{.title = "P"});
    WriteFile("full.nbk", NotebookImage(pages));
    ASSERT_EQ(book->OpenNotebook(PathOf("full.nbk")), 1);
    EXPECT_EQ(book->index.Count(), 1260);
    pages.push_back(ImagePage{.title = "Q"});
    WriteFile("over.nbk", NotebookImage(pages));
    EXPECT_THROW(book->OpenNotebook(PathOf("over.nbk")), NotebookOutOfMemory);
    EXPECT_EQ(book->index.Count(), 1260);
    EXPECT_EQ(book->notebookName, PathOf("full.nbk"));
}

TEST_F(OpenTest, MemoryForTheIndexLackingRaisesAndKeepsTheIndex) {
    WriteFile("a.nbk", NotebookImage({{.title = "A"}, {.title = "B"}}));
    auto book = NewBook();
    // Set after NewBook, so that the failing allocation is one of OpenNotebook. The single page
    // counted below is that of the empty notebook.
    ov::FailNthAllocation(ov::HeapKind::Global, 1);
    EXPECT_THROW(book->OpenNotebook(PathOf("a.nbk")), NotebookOutOfMemory);
    EXPECT_EQ(book->index.Count(), 1);
    EXPECT_TRUE(book->notebookName.empty());
}

TEST_F(OpenTest, AFileWithoutPagesOpensAsOneNewPage) {
    WriteFile("none.nbk", NotebookImage({}));
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("none.nbk")), 1);
    // A page count of 0 is valid in a file but not kept in memory: one page flagged as new stands
    // in for it.
    ASSERT_EQ(book->index.Count(), 1);
    EXPECT_EQ(PageFlags(book->index.At(0)), kEntryNew);
}

TEST_F(OpenTest, TitlesAreCutAtTheirZeroAndNeverRunPastTheirField) {
    auto file = NotebookImage({{.title = std::string(40, 'T')}, {.title = "x"}});
    // The title field fills bytes 11 to 51 of the entry, 40 characters and a zero. Overwriting all
    // 41 shows that loading puts a zero into byte 51, which drops the last U.
    std::fill_n(file.begin() + EntryAt(1) + 11, 41, 'U');  // no zero byte at all
    WriteFile("t.nbk", file);
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("t.nbk")), 1);
    EXPECT_EQ(TitleOf(book->index.At(0)), std::string(40, 'T'));
    EXPECT_EQ(TitleOf(book->index.At(1)), std::string(40, 'U'));
    EXPECT_EQ(book->index.At(1)[51], 0);
}

TEST_F(OpenTest, BodiesThatDoNotFitTheirFileReadAsFarAsTheFileGoes) {
    ImagePage pictured{.title = "P",
                       .text = "after the picture",
                       .picture = ImagePicture{.width = 17, .height = 2, .bits = {0xAA, 0xBB}}};
    auto file = NotebookImage({{.title = "long", .text = std::string(2100, 'x')},
                               {.title = "past the end"},
                               pictured,
                               {.title = "cut text", .text = "0123456789"}});
    PutLong(file, EntryAt(1) + 6, 0x7FFFFFF0);
    file.resize(file.size() - 6);  // the last text ends after four of its ten characters
    WriteFile("odd.nbk", file);
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("odd.nbk")), 1);
    EXPECT_EQ(PageText(*book, 0), std::string(2048, 'x')) << "the first 2048 characters";
    EXPECT_EQ(PageText(*book, 1), "") << "an offset past the end";
    EXPECT_EQ(PageText(*book, 3), "0123");

    std::vector<std::uint8_t> text(kTextBufferSize);
    PagePicture picture;
    // A row of 17 pixels takes two 16-bit words, so two rows need 8 bytes and 2 are there. The
    // picture is given up, yet its byte count still tells where the text begins.
    EXPECT_EQ(book->ReadPageBody(book->index.At(2), picture, text), 0)
        << "two bytes for a 17 x 2 picture: it cannot be made";
    EXPECT_FALSE(picture.HasImage());
    EXPECT_STREQ(reinterpret_cast<const char*>(text.data()), "after the picture");
}

TEST_F(OpenTest, APictureIsMadeFromItsFirstRowsAndItsPositionConvertedToPixels) {
    ImagePicture bits{.width = 17,
                      .height = 2,
                      .storedLeft = -13,
                      .storedTop = 9,
                      .bits = {0xFF, 0x7F, 0x80, 0x00, 0x01, 0x02, 0x03, 0x04, 0, 0}};
    WriteFile("pic.nbk", NotebookImage({{.title = "P", .text = "t", .picture = bits}}));
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("pic.nbk")), 1);
    std::vector<std::uint8_t> text(kTextBufferSize);
    PagePicture picture;
    ASSERT_EQ(book->ReadPageBody(book->index.At(0), picture, text), 1);
    ASSERT_TRUE(picture.HasImage());
    // Two rows of four bytes use 8 of the 10 stored bytes. byteCount keeps the stored size, and
    // byte 4 of the image starts the second row.
    EXPECT_EQ(picture.byteCount, 10);
    EXPECT_EQ(picture.image.size(), 8u) << "two rows of two words";
    EXPECT_EQ(picture.image.data()[4], 0x01);
    EXPECT_EQ(picture.left, -11) << "-13 * 7 / 8, toward zero";
    EXPECT_EQ(picture.top, 18);
}

// Stored positions are eighths of a character cell. -11 * 8 / 7 = -12.57 becomes -12, and -12 * 7
// / 8 = -10.5 becomes -10, so a round trip can move a position. Results beyond 16 bits stop at the
// limit: 30000 * 8 / 7 = 34285 gives 32767, and -32768 * 16 / 8 = -65536 gives -32768.
TEST_F(OpenTest, PositionsConvertTowardZeroAndStayInSixteenBits) {
    EXPECT_EQ(StoredPosition(-11, 7), -12);
    EXPECT_EQ(PixelPosition(-12, 7), -10);
    EXPECT_EQ(StoredPosition(30000, 7), 32767) << "30000 * 8 overflows 16 bits";
    EXPECT_EQ(PixelPosition(-32768, 16), -32768);
}

// The opened index keeps the file order bee, Ant. The merged bee goes in at 0 in front of its
// namesake, then the merged Ant at 0 again because it sorts before bee. Merging does not sort the
// pages already there, so the old Ant stays last.
TEST_F(OpenTest, MergingAddsEveryPageInTitleOrderThroughTheTempFile) {
    WriteFile("a.nbk",
              NotebookImage({{.title = "bee", .text = "b"}, {.title = "Ant", .text = "a"}}));
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("a.nbk")), 1);
    std::vector<std::uint16_t> positions;
    ASSERT_EQ(
        book->MergeNotebook(PathOf("a.nbk"), [&] { positions.push_back(book->currentIndex); }), 1)
        << "a notebook merged into itself";
    EXPECT_EQ(positions, (std::vector<std::uint16_t>{0, 0}))
        << "each copy goes in front of the page of its title";
    std::vector<std::string> titles;
    for (std::uint16_t i = 0; i < book->index.Count(); ++i)
        titles.emplace_back(TitleOf(book->index.At(i)));
    EXPECT_EQ(titles, (std::vector<std::string>{"Ant", "bee", "bee", "Ant"}));
    EXPECT_TRUE(HasFlag(book->index.At(0), kEntryInTemp));
    EXPECT_EQ(PageText(*book, 0), "a");
    EXPECT_EQ(PageText(*book, 1), "b");
    EXPECT_TRUE(book->modified);

    WriteFile("bad.nbk", {'X', 'Y', 'Z', 0, 0});
    EXPECT_EQ(book->MergeNotebook(PathOf("bad.nbk"), [] {}), 0);
    EXPECT_EQ(reports.back().first, kNotANotebookFile);
}

TEST_F(OpenTest, AMergeThatCannotStoreAPageKeepsThePagesBefore) {
    WriteFile("m.nbk", NotebookImage({{.title = "one"}, {.title = "two"}}));
    auto book = NewBook();
    // With no TempFile the first merged body has nowhere to go, so the merge must stop before that
    // page enters the index.
    book->DeleteTempFile();
    EXPECT_EQ(book->MergeNotebook(PathOf("m.nbk"), [] {}), 0);
    EXPECT_EQ(reports, (decltype(reports){{kCannotOpenTempFile, ""}}));
    EXPECT_EQ(book->index.Count(), 1);
    EXPECT_FALSE(book->modified);
}

TEST_F(OpenTest, TheTempFileHasNoNameAndAFullDiskLeavesTheEntryAsItWas) {
    auto book = NewBook();
    EXPECT_TRUE(std::filesystem::is_empty(PathOf(".run"))) << "nothing stays behind after a crash";
    // WritePageBody puts offset and flag into the entry it is given; working on copies keeps the
    // index entry as a reference to compare with.
    PageEntry e = book->index.At(0);
    ASSERT_EQ(book->WritePageBody(e, PagePicture{}, "first"), 1);
    EXPECT_EQ(BodyOffset(e), 0u);
    EXPECT_TRUE(HasFlag(e, kEntryInTemp));

    // A file size limit stands for the full disk: writes beyond it fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The first body took 2 + 2 + 5 = 9 bytes: picture byte count, text length and "first". The
    // next one needs 4 + 27 = 31 more, so it crosses 20 partway.
    small.rlim_cur = 20;
    setrlimit(RLIMIT_FSIZE, &small);
    PageEntry second = book->index.At(0);
    int written = book->WritePageBody(second, PagePicture{}, "more than the disk can hold");
    // The limit holds for any file this process writes, so it is lifted before an expectation can
    // print.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(second, book->index.At(0));
    EXPECT_EQ(reports, (decltype(reports){{kNoDiskSpaceForNote, ""}}));
    PageEntry third = book->index.At(0);
    ASSERT_EQ(book->WritePageBody(third, PagePicture{}, "x"), 1);
    EXPECT_EQ(BodyOffset(third), 9u) << "the partial body was cut away again";
}

}  // namespace
}  // namespace ovnb::test
