/*
 * Checks that a save writes the expected file byte for byte and that a failed or interrupted one
 * leaves the old file in place. A typical test opens a file made by NotebookImage, puts a changed
 * body into the TempFile with StorePage, and saves. Until then the notebook reads unchanged bodies
 * from its file and changed ones from the TempFile; afterwards the index points into the new file.
 * InjectSaveFault outlasts the call it is meant for, so it is set right before SaveNotebook and
 * cleared right after.
 */
#include <sys/stat.h>

#include <filesystem>

#include "foundation/atomicfile.h"
#include "resources/nb_strings.h"
#include "tests/notebook/nbk_fixture.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

namespace fs = std::filesystem;

using SaveTest = NotebookFileTest;

// A row of 16 pixels takes 2 bytes, so two rows fill 4 of the 6; the tests expect the last two to
// be kept as well.
const ImagePicture kPicture{.width = 16,
                            .height = 2,
                            .storedLeft = -13,
                            .storedTop = 4,
                            .bits = {0x0F, 0xF0, 0xAA, 0x55, 0, 0}};

TEST_F(SaveTest, WritesTheFileByteForByteAndReadsItsEntriesBack) {
    std::vector<ImagePage> original{
        {.title = "Ant",
         .serial = 3,
         .text = "kept as it was",
         .picture = kPicture,
         .reserved = {1, 2, 3, 4}},
        {.title = "Bee", .serial = 9, .text = "old text"},
    };
    std::vector<std::uint8_t> file = NotebookImage(original);
    file[EntryAt(0) + 11 + 5] = 'z';  // behind the title's zero: carried through
    WriteFile("in.nbk", file);
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("in.nbk")), 1);
    StorePage(*book, 1, "new text");
    // Cat starts as a copy of Bee's entry, body offset included. Flagged as new, it is still
    // expected with an empty text, and with serial 10, one above the highest in the file. It sorts
    // after Bee, hence position 2.
    book->currentEntry = book->index.At(1);
    SetTitle(book->currentEntry, "Cat");
    SetPageFlags(book->currentEntry, kEntryNew | kEntryChanged);
    EXPECT_EQ(book->InsertIndexEntry(), 2);

    ASSERT_EQ(book->SaveNotebook(PathOf("out.nbk")), 1);
    EXPECT_TRUE(reports.empty());
    std::vector<ImagePage> expected{
        original[0],
        {.title = "Bee", .serial = 9, .text = "new text"},
        {.title = "Cat", .serial = 10, .text = ""},
    };
    std::vector<std::uint8_t> written = NotebookImage(expected);
    written[EntryAt(0) + 11 + 5] = 'z';
    EXPECT_EQ(ReadFile("out.nbk"), written);
    EXPECT_EQ(ReadFile("in.nbk"), file) << "saving under another name leaves the old file";

    EXPECT_EQ(book->notebookName, PathOf("out.nbk"));
    EXPECT_FALSE(book->modified);
    for (std::uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(PageFlags(book->index.At(i)), 0);
        EXPECT_EQ(BodyOffset(book->index.At(i)), ov::ReadLong(written.data(), EntryAt(i) + 6));
    }
    EXPECT_EQ(PageText(*book, 1), "new text") << "read from the new file";
    PageEntry e = book->index.At(0);
    ASSERT_EQ(book->WritePageBody(e, PagePicture{}, "x"), 1);
    EXPECT_EQ(BodyOffset(e), 0u) << "the TempFile was emptied";
}

TEST_F(SaveTest, APictureKeepsItsNegativePositionThroughAStoreAndASave) {
    WriteFile("p.nbk", NotebookImage({{.title = "P", .picture = kPicture}}));
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("p.nbk")), 1);
    std::vector<std::uint8_t> text(kTextBufferSize);
    ASSERT_EQ(book->ReadPageBody(book->index.At(0), book->picture, text), 1);
    PageEntry e = book->index.At(0);
    // Storing the body again takes the position from pixels, unlike the save of an untouched page,
    // so -13 does not come back.
    ASSERT_EQ(book->WritePageBody(e, book->picture, "t"), 1);
    book->index.Set(0, e);
    ASSERT_EQ(book->SaveNotebook(PathOf("p.nbk")), 1);
    std::vector<std::uint8_t> saved = ReadFile("p.nbk");
    // With a single page the body begins where a second entry would, at byte 57. Behind the 2-byte
    // count come width, height, left and top of 2 bytes each, which puts left at 6 and the bits at
    // 10.
    const std::size_t body = EntryAt(1);
    EXPECT_EQ(static_cast<std::int16_t>(ov::ReadWord(saved.data(), body + 6)), -12)
        << "-13 eighths are -11 pixels, which store as -12";
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + body + 10, saved.begin() + body + 16),
              kPicture.bits);
}

TEST_F(SaveTest, SavingUnderItsOwnNameReplacesTheFileAndLeavesNoScratchFile) {
    WriteFile("own.nbk", NotebookImage({{.title = "A", .text = "one"}}));
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("own.nbk")), 1);
    StorePage(*book, 0, "two");
    ASSERT_EQ(book->SaveNotebook(book->notebookName), 1);
    EXPECT_EQ(ReadFile("own.nbk"), NotebookImage({{.title = "A", .text = "two"}}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"own.nbk"}));
}

TEST_F(SaveTest, ANameOfAnotherCaseReplacesTheExistingFileAndALinkStays) {
    WriteFile("notes.nbk", NotebookImage({{.title = "old"}}));
    WriteFile("real.nbk", NotebookImage({{.title = "old"}}));
    fs::create_symlink("real.nbk", PathOf("link.nbk"));
    auto book = NewBook();
    ASSERT_EQ(book->SaveNotebook(PathOf("NOTES.NBK")), 1);
    // The save has to write real.nbk: a rename onto the link itself would put a plain file in its
    // place.
    ASSERT_EQ(book->SaveNotebook(PathOf("link.nbk")), 1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"link.nbk", "notes.nbk", "real.nbk"}));
    EXPECT_TRUE(fs::is_symlink(PathOf("link.nbk")));
    EXPECT_EQ(ReadFile("real.nbk"), NotebookImage({{.title = ""}}));
    EXPECT_EQ(ReadFile("notes.nbk"), NotebookImage({{.title = ""}}));
    EXPECT_EQ(book->notebookName, PathOf("link.nbk"));
}

// Killed at each step of the save in turn: the file is the old notebook or the new one, whole.
TEST_F(SaveTest, AnInterruptedSaveLeavesTheOldNotebookWhole) {
    const std::vector<std::uint8_t> old = NotebookImage({{.title = "A", .text = "before"}});
    const std::vector<std::uint8_t> saved = NotebookImage({{.title = "A", .text = "after"}});
    // Each round crashes one step later, and the round in which the save gets through without a
    // crash ends the loop.
    for (unsigned step = 1;; ++step) {
        SCOPED_TRACE(step);
        WriteFile("n.nbk", old);
        auto book = NewBook();
        ASSERT_EQ(book->OpenNotebook(PathOf("n.nbk")), 1);
        StorePage(*book, 0, "after");
        ov::InjectSaveFault(ov::SaveFault{ov::SaveStep::Open, 5, 1, true, step});
        bool crashed = false;
        try {
            book->SaveNotebook(PathOf("n.nbk"));
        } catch (const ov::SimulatedCrash&) {
            crashed = true;
        }
        ov::InjectSaveFault(std::nullopt);
        EXPECT_TRUE(ReadFile("n.nbk") == old || ReadFile("n.nbk") == saved);
        // A crash can leave the scratch file behind; the next round must start without it.
        fs::remove(PathOf("n.nbk.tmp"));
        if (!crashed) break;
        EXPECT_EQ(ReadFile("n.nbk"), old) << "the rename is the last step";
    }
}

TEST_F(SaveTest, AFailedSaveChangesNothingAndSaysWhy) {
    // A case fails the save at one step with an errno value; 0 goes with a write that ends early.
    // The new file has 5 + 52 + 2 + 2 + 5 = 66 bytes, and the expected message names half of them,
    // 33. Open and Rename end in kCannotCreate, which also reports the notebook's name.
    struct Case {
        ov::SaveStep step;
        int error;
        int text;
        std::string cause;  // after the notebook's path, or its folder
    } cases[] = {
        {ov::SaveStep::Open, EACCES, kCannotCreate, ": Permission denied."},
        {ov::SaveStep::Write, ENOSPC, kNoDiskSpaceToSave,
         "/n.nbk could not be written: No space left on device."},
        {ov::SaveStep::Write, 0, kNoDiskSpaceToSave,
         "/n.nbk could not be written: the disk took only 33 bytes of a write."},
        {ov::SaveStep::Flush, EIO, kNoDiskSpaceToSave,
         "/n.nbk could not be written: Input/output error."},
        {ov::SaveStep::Close, EIO, kNoDiskSpaceToSave,
         "/n.nbk could not be written: Input/output error."},
        {ov::SaveStep::Rename, EXDEV, kCannotCreate,
         "/n.nbk could not be replaced: Invalid cross-device link."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NotebookString(c.text));
        reports.clear();
        std::vector<std::uint8_t> old = NotebookImage({{.title = "A", .text = "before"}});
        WriteFile("n.nbk", old);
        auto book = NewBook();
        ASSERT_EQ(book->OpenNotebook(PathOf("n.nbk")), 1);
        StorePage(*book, 0, "after");
        const PageEntry stored = book->index.At(0);
        ov::InjectSaveFault(ov::SaveFault{c.step, c.error});
        EXPECT_EQ(book->SaveNotebook(PathOf("n.nbk")), 0);
        ov::InjectSaveFault(std::nullopt);
        std::string name = c.text == kCannotCreate ? PathOf("n.nbk") : "";
        EXPECT_EQ(reports, (decltype(reports){{c.text, name}}));
        // PathOf("") ends in a slash, which substr cuts because the expected cause brings its own
        // beginning: ": Permission denied." follows the folder, and "/n.nbk" completes the path.
        const std::string place =
            c.step == ov::SaveStep::Open ? "Nothing can be created in " + PathOf("") : PathOf("");
        EXPECT_EQ(causes, std::vector<std::string>{place.substr(0, place.size() - 1) + c.cause});
        causes.clear();
        EXPECT_EQ(ReadFile("n.nbk"), old);
        EXPECT_EQ(Files(), (std::vector<std::string>{"n.nbk"}));
        // A failed save may not clear the modified mark or the entry's TempFile flag, since the
        // changed text is not in the notebook's file.
        EXPECT_TRUE(book->modified);
        EXPECT_EQ(book->index.At(0), stored);
        EXPECT_EQ(PageText(*book, 0), "after") << "still in the TempFile";
    }
}

TEST_F(SaveTest, WithoutATempFileOrOverAReadOnlyFileNothingIsWritten) {
    auto book = NewBook();
    book->cannotChange = true;
    EXPECT_EQ(book->SaveNotebook(PathOf("new.nbk")), 0);
    book->cannotChange = false;
    WriteFile("ro.nbk", NotebookImage({{.title = "keep"}}));
    // A rename needs write permission on the folder, not on the file it replaces, so this mode
    // would not stop a save by itself; the notebook has to look for it.
    chmod(PathOf("ro.nbk").c_str(), 0444);
    EXPECT_EQ(book->SaveNotebook(PathOf("ro.nbk")), 0);
    EXPECT_EQ(reports,
              (decltype(reports){{kNoDiskSpaceToSave, ""}, {kCannotCreate, PathOf("ro.nbk")}}));
    EXPECT_EQ(causes, (std::vector<std::string>{"", PathOf("ro.nbk") + " is read-only."}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"ro.nbk"}));
    EXPECT_EQ(ReadFile("ro.nbk"), NotebookImage({{.title = "keep"}}));
}

TEST_F(SaveTest, ANotebookKeepsItsPagesWhenAnotherOneReplacesItsFile) {
    WriteFile("shared.nbk",
              NotebookImage({{.title = "A", .text = "first"}, {.title = "B", .text = "second"}}));
    auto mine = NewBook();
    auto other = NewBook();
    ASSERT_EQ(mine->OpenNotebook(PathOf("shared.nbk")), 1);
    ASSERT_EQ(other->OpenNotebook(PathOf("shared.nbk")), 1);
    // The longer text moves the body of B from byte 118 to 169 in the new file, while the index of
    // `mine` still holds the old offsets. It must go on reading the old contents, which outlast
    // the replacement under that name.
    StorePage(*other, 0, "a much longer first page that moves every body behind it");
    ASSERT_EQ(other->SaveNotebook(PathOf("shared.nbk")), 1);
    EXPECT_EQ(PageText(*mine, 1), "second");
    ASSERT_EQ(mine->SaveNotebook(PathOf("mine.nbk")), 1);
    EXPECT_EQ(ReadFile("mine.nbk"),
              NotebookImage({{.title = "A", .text = "first"}, {.title = "B", .text = "second"}}));
}

// Reading a page stops at 2048 characters. The save must not copy an untouched body through that
// limit, or the last 952 of these 3000 would be lost.
TEST_F(SaveTest, ALongTextOfAnotherProgramIsCopiedWhole) {
    std::vector<std::uint8_t> file =
        NotebookImage({{.title = "L", .text = std::string(3000, 'y')}});
    WriteFile("l.nbk", file);
    auto book = NewBook();
    ASSERT_EQ(book->OpenNotebook(PathOf("l.nbk")), 1);
    ASSERT_EQ(book->SaveNotebook(PathOf("l2.nbk")), 1);
    EXPECT_EQ(ReadFile("l2.nbk"), file);
}

}  // namespace
}  // namespace ovnb::test
