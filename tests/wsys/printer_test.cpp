/*
 * Tests printing from the device entry to the finished job. An entry is parsed, opened as a
 * surface and driven in a fixed order: StartDocument, drawing, EndPage for each sheet,
 * EndDocument. The record driver hands its pages to a PrintRecorder, which must be alive first, so
 * that tests can read them back; the pdf driver writes a file, judged by listing the directory and
 * rasterising a page. A job that does not get through EndDocument must count as abandoned or leave
 * no new file.
 */
#include "wsys/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/small_filesystem.h"
#include "tests/wsys/files_fixture.h"

namespace wsys {
namespace {

// An empty port passes for cups but not for pdf, which needs a file to write. Commas after the
// second belong to the port, so " /tmp/My files, 2026/day.pdf " loses its outer blanks and nothing
// else.
TEST(PrinterDevice, EntriesAreSplitAtTheFirstTwoCommas) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<PrinterDevice> device;
    };
    const Case cases[] = {
        {"pdf file", "PDF,pdf,~/Documents/schedule.pdf",
         PrinterDevice{"PDF", "pdf", "~/Documents/schedule.pdf"}},
        {"queue with an empty port, blanks trimmed, driver in any case", " Office Laser , CUPS , ",
         PrinterDevice{"Office Laser", "cups", ""}},
        {"path with blanks and a comma", "PDF,pdf, /tmp/My files, 2026/day.pdf ",
         PrinterDevice{"PDF", "pdf", "/tmp/My files, 2026/day.pdf"}},
        {"no port", "Laser,lp", std::nullopt},
        {"pdf without a file", "PDF,pdf,  ", std::nullopt},
        {"no name", ",cups,", std::nullopt},
        {"no driver", "Office,,", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePrinterDevice(c.text), c.device) << c.name;
}

TEST(PrinterDevice, PdfPathsStartingWithTildeAreInTheHomeDirectory) {
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(PdfPath(PrinterDevice{"PDF", "pdf", "~/out/day.pdf"}), home + "/out/day.pdf");
    EXPECT_EQ(PdfPath(PrinterDevice{"PDF", "pdf", "/tmp/~/day.pdf"}), "/tmp/~/day.pdf");
}

TEST(PrinterDevice, UnknownQueuesAndDriversOpenNoPrinter) {
    EXPECT_EQ(OpenPrinter(PrinterDevice{"No such queue here", "cups", ""}), nullptr);
    EXPECT_EQ(OpenPrinter(PrinterDevice{"Laser", "hppcl", "LPT1:"}), nullptr);
    EXPECT_EQ(OpenPrinter(PrinterDevice{"Test", "record", ""}), nullptr) << "no recorder alive";
}

TEST(PrinterSurface, ThePrinterFontFitsSixtyFourRowsOfEightyCharactersUpToTenPoints) {
    struct Case {
        const char* name;
        PageGeometry page;
    };
    const Case cases[] = {
        {"A4 at 300 dpi", {2181, 3207, 300}},
        {"letter at 600 dpi", {4500, 6000, 600}},
        {"A5 at 300 dpi", {1449, 2181, 300}},
        {"tabloid at 300 dpi", {3000, 4800, 300}},
    };
    for (const Case& c : cases) {
        PrintRecorder recorder;
        recorder.page = c.page;
        const auto printer = OpenPrinter(PrinterDevice{"Test", "record", ""});
        ASSERT_NE(printer, nullptr);
        const TextMetrics metrics = printer->GetTextMetrics();
        // On A5 the page sets the limit: 2181 / 64 leaves 34 dots a row. On A4 a row could take 50
        // dots, so the ten-point cap, 300 * 10 / 72 = 41, is the tighter one.
        EXPECT_LE((metrics.height + metrics.externalLeading) * 64, c.page.height) << c.name;
        EXPECT_LE(metrics.averageCharWidth * 80, c.page.width) << c.name;
        EXPECT_LE(printer->PrinterFont().height, c.page.dotsPerInch * 10 / 72) << c.name;
        // The lower bound of a twelfth of an inch, 6 points or 25 dots at 300 dpi, catches a font
        // that meets the limits above by being tiny.
        EXPECT_GT(metrics.height, c.page.dotsPerInch / 12) << c.name << ": not needlessly small";
    }
}

class RecordedPrinterTest : public ::testing::Test {
  protected:
    RecordedPrinterTest() : printer(OpenPrinter(PrinterDevice{"Test", "record", ""})) {}

    // Declared before printer because members are built in this order and the record driver needs
    // a living recorder; it is also destroyed after the surface.
    PrintRecorder recorder;
    std::unique_ptr<PrinterSurface> printer;
};

// Text that would cross an edge is shifted or condensed. Centred on x = 10, the second text would
// start left of the page, so it moves to 0; the fourth runs from 20 to the given edge 500, which
// leaves 480.
TEST_F(RecordedPrinterTest, TextStaysOnThePageWhole) {
    ASSERT_TRUE(printer->StartDocument("Schedule"));
    const int width = recorder.page.width;
    const std::string longText(120, 'W');
    printer->TextOut(width / 2, 0, longText);
    printer->SetTextAlign(TextAlign::Centre);
    printer->TextOut(10, 100, "centred near the left edge");
    printer->SetTextAlign(TextAlign::Left);
    printer->TextOut(20, 200, "fits");
    printer->TextOut(20, 300, longText, 500);
    ASSERT_EQ(printer->EndPage(), SheetEnd::Printed);
    ASSERT_TRUE(printer->EndDocument());

    ASSERT_EQ(recorder.jobs.size(), 1u);
    const std::vector<PrintedText>& texts = recorder.jobs[0].pages.at(0).texts;
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, longText) << "condensed, not cut";
    EXPECT_EQ(texts[0].at.x, width / 2);
    EXPECT_EQ(texts[0].width, width - width / 2);
    EXPECT_EQ(texts[1].at.x, 0);
    EXPECT_EQ(texts[2].width, MeasureText(printer->PrinterFont(), "fits").width);
    EXPECT_EQ(texts[3].width, 480) << "condensed to end at the right edge given";
}

TEST_F(RecordedPrinterTest, TheAbortCheckEndsTheJobAfterItsSheet) {
    int sheets = 0;
    // Answers true on its second call. The sheet just ended is still recorded, so the job has two
    // pages; that EndPage gives Aborted, and the later EndPage and EndDocument fail because the
    // job is over.
    printer->SetAbortCheck([&sheets] { return ++sheets == 2; });
    ASSERT_TRUE(printer->StartDocument("Notebook"));
    printer->DrawLine(Point{0, 10}, Point{100, 10});
    EXPECT_EQ(printer->EndPage(), SheetEnd::Printed);
    printer->StretchBitmap(MonoBitmap{8, 1, {0x0F}}, Rect{0, 0, 80, 10}, Rect{0, 0, 40, 10});
    EXPECT_EQ(printer->EndPage(), SheetEnd::Aborted);
    EXPECT_EQ(printer->EndPage(), SheetEnd::Failed);
    EXPECT_FALSE(printer->EndDocument());

    const PrintJob& job = recorder.jobs.at(0);
    EXPECT_EQ(job.name, "Notebook");
    EXPECT_EQ(job.state, PrintJob::State::Abandoned);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].lines.size(), 1u);
    EXPECT_EQ(job.pages[1].bitmaps.at(0).clip, (Rect{0, 0, 40, 10}));
}

TEST_F(RecordedPrinterTest, ASurfaceGoneBeforeTheDocumentEndedAbandonsIt) {
    ASSERT_TRUE(printer->StartDocument("Schedule"));
    printer->TextOut(0, 0, "half a job");
    EXPECT_EQ(printer->EndPage(), SheetEnd::Printed);
    printer.reset();
    EXPECT_EQ(recorder.jobs.at(0).state, PrintJob::State::Abandoned);
}

class PdfPrinterTest : public test::TempDirectoryTest {
  protected:
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// pdftoppm's greyscale picture of a page at 20 dots per inch, as rows of grey levels.
std::vector<std::vector<int>> Raster(const std::filesystem::path& pdf, int page) {
    // Given no output name, pdftoppm writes a PGM picture to standard output: magic, width, height
    // and maximum as text, then one byte per pixel. If nothing comes, height stays 0 and the
    // result has no rows, which the caller checks.
    const std::string command = "pdftoppm -gray -r 20 -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string data;
    // An int, so that a white pixel, byte 255, is not taken for EOF.
    for (int c; (c = std::fgetc(pipe)) != EOF;)
        data += static_cast<char>(c);
    pclose(pipe);
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Drops the single blank that ends the header. The pixels are read with get() too, because >>
    // would skip bytes that happen to equal whitespace.
    in.get();
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(height));
    for (auto& row : rows)
        for (int x = 0; x < width; ++x)
            row.push_back(static_cast<unsigned char>(in.get()));
    return rows;
}

TEST_F(PdfPrinterTest, AFinishedDocumentIsOneFileWithItsPagesAndPictures) {
    const std::filesystem::path pdf = directory / "out.pdf";
    auto printer = OpenPrinter(PrinterDevice{"PDF", "pdf", pdf.string()});
    ASSERT_NE(printer, nullptr);
    const PageGeometry page = printer->Page();
    ASSERT_TRUE(printer->StartDocument("Schedule"));
    printer->TextOut(0, 0, "first sheet");
    ASSERT_EQ(printer->EndPage(), SheetEnd::Printed);
    // Left pixel black, right pixel white, stretched over the page's top half; the clip keeps
    // the bottom quarter of that half blank.
    const Rect target{0, 0, page.width, page.height / 2};
    // The top two bits of 0x40 are 0 and 1: a clear bit prints black, a set bit white.
    printer->StretchBitmap(MonoBitmap{2, 1, {0x40}}, target,
                           Rect{0, 0, page.width, page.height * 3 / 8});
    ASSERT_EQ(printer->EndPage(), SheetEnd::Printed);
    ASSERT_TRUE(printer->EndDocument());
    EXPECT_EQ(Files(), std::vector<std::string>{"out.pdf"});

    const auto rows = Raster(pdf, 2);
    ASSERT_GT(rows.size(), 100u);
    const std::size_t width = rows[0].size();
    // A quarter of the height lies inside the clip. The clip ends at 6/16 and the target at 8/16,
    // so 7/16 falls in the strip that must stay blank; it is sampled in the black half's column,
    // where an unclipped picture would be dark.
    const auto& inside = rows[rows.size() / 4];
    const auto& clipped = rows[rows.size() * 7 / 16];
    EXPECT_LT(inside[width * 2 / 5], 64) << "the black half";
    EXPECT_GT(inside[width * 3 / 5], 192) << "the white half";
    EXPECT_GT(clipped[width * 2 / 5], 192) << "outside the clip";
}

TEST_F(PdfPrinterTest, AnAbandonedDocumentLeavesNothingBehind) {
    std::ofstream(directory / "out.pdf") << "the previous schedule";
    {
        // The inner block destroys the surface without EndDocument. The old file must then be
        // intact, so a new document may not overwrite its target before it is finished.
        auto printer = OpenPrinter(PrinterDevice{"PDF", "pdf", (directory / "out.pdf").string()});
        ASSERT_TRUE(printer->StartDocument("Schedule"));
        printer->TextOut(0, 0, "half a job");
        ASSERT_EQ(printer->EndPage(), SheetEnd::Printed);
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"out.pdf"});
    std::ifstream in(directory / "out.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous schedule");
}

TEST_F(PdfPrinterTest, AFileThatCannotBeMadeRefusesTheDocument) {
    std::ofstream(directory / "file") << "";
    // The parent is a plain file, so nothing can be created below it. Opening the printer still
    // succeeds; StartDocument is what reports the failure.
    auto printer = OpenPrinter(PrinterDevice{"PDF", "pdf", (directory / "file/out.pdf").string()});
    ASSERT_NE(printer, nullptr);
    EXPECT_FALSE(printer->StartDocument("Schedule"));
    EXPECT_EQ(Files(), std::vector<std::string>{"file"});
}

TEST_F(PdfPrinterTest, ADiskTooFullForTheDocumentLeavesNoFileAndSaysSo) {
    // With no room at all and with 4096 bytes free, starting the document and ending its sheet
    // still succeed; the shortage is reported by EndDocument.
    for (std::size_t free : {std::size_t{0}, std::size_t{4096}}) {
        ov::test::SmallFileSystem small(directory / "small", free);
        if (!small.Mounted()) GTEST_SKIP() << "needs a small file system of its own (root)";
        auto printer =
            OpenPrinter(PrinterDevice{"PDF", "pdf", (directory / "small/out.pdf").string()});
        ASSERT_TRUE(printer->StartDocument("Schedule"));
        printer->TextOut(0, 0, "a sheet that does not fit");
        ASSERT_EQ(printer->EndPage(), SheetEnd::Printed);
        EXPECT_FALSE(printer->EndDocument()) << free;
        EXPECT_TRUE(printer->OutOfDiskSpace()) << free;
        EXPECT_FALSE(std::filesystem::exists(directory / "small/out.pdf")) << free;
    }
}

}  // namespace
}  // namespace wsys
