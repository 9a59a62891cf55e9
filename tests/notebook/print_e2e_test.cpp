#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

using ov::test::PdfText;

class NotebookPdfTest : public ::testing::Test {
  protected:
    NotebookPdfTest() {
        sandbox.WriteFile(
            "FIRST.NBK",
            NotebookImage({ImagePage{"Ann 555-0101", 0, "Ann's text", {}, {}},
                           ImagePage{"Bob", 0, "Bob's first line\r\nsecond", {}, {}}}));
    }
    void UseDevice(const std::string& device) const {
        const std::string profile = "[windows]\ndevice=" + device + "\n";
        sandbox.WriteFile(".win.ini", std::vector<std::uint8_t>(profile.begin(), profile.end()));
    }

    SchedulerSandbox sandbox;
};

TEST_F(NotebookPdfTest, TheSchedulersPdfFileIsLeftAloneForOneNamedAfterTheNotebook) {
    sandbox.WriteFile("schedule.pdf", {'o', 'l', 'd'});
    UseDevice("PDF,pdf," + sandbox.PathOf("schedule.pdf"));
    DriverRun run = sandbox.RunNotebook("command PrintAll\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    EXPECT_EQ(sandbox.ReadFile("schedule.pdf"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(run.LinesWith("\"text\": \"The notebook was printed to the file\\n" +
                            sandbox.PathOf("FIRST.pdf") + "\"")
                  .size(),
              1u);
    const std::string text = PdfText(sandbox.PathOf("FIRST.pdf"));
    for (const char* part : {"Ann 555-0101", "Ann's text", "Bob", "Bob's first line", "second"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_LT(text.find("Ann's text"), text.find("Bob's first line")) << text;
}

TEST_F(NotebookPdfTest, AnyOtherPdfFileIsPrintedToAsNamed) {
    UseDevice("PDF,pdf," + sandbox.PathOf("cards.pdf"));
    DriverRun run = sandbox.RunNotebook("command PrintOne\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.LinesWith("{\"box\": ").empty());
    const std::string text = PdfText(sandbox.PathOf("cards.pdf"));
    EXPECT_NE(text.find("Ann's text"), std::string::npos) << text;
    EXPECT_EQ(text.find("Bob"), std::string::npos) << "Print One prints the current page only";
}

}  // namespace
}  // namespace ovnb::test
