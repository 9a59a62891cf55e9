/*
 * Feeds each file of the corpus directory to the image loader, first as a data file and then as a
 * sample. A load that does not succeed must have shown a message, and one that does is written to
 * bytes and loaded again into a fresh store.
 */
#include <filesystem>

#include "datafile/filebuffer.h"
#include "datafile/paksave.h"
#include "tests/datafile/fixture.h"

namespace ov::test {
namespace {

using CorpusTest = DataFileTest;

// Inputs that once made the fuzz target fail: each must load, or end in a message.
TEST_F(CorpusTest, EveryKeptInputEndsInAStoreOrAMessage) {
    int inputs = 0;
    for (const auto& file : std::filesystem::directory_iterator(OV_CORPUS_DIR)) {
        WholeFile input = ReadWholeFile(file.path().string(), kMaxDataFileBytes);
        ASSERT_TRUE(input.Read());
        for (bool sample : {false, true}) {
            FreshStore();
            ui.boxes.clear();
            Outcome outcome = LoadImage(input.bytes, sample);
            SCOPED_TRACE(file.path().filename().string() + (sample ? " as sample" : ""));
            if (outcome != Outcome::Loaded) {
                EXPECT_FALSE(ui.boxes.empty());
                continue;
            }
            StampHeader();
            std::vector<std::uint8_t> written = DataFileImage();
            FreshStore();
            EXPECT_EQ(LoadImage(written), Outcome::Loaded);
        }
        ++inputs;
    }
    // With an empty corpus directory the loop would otherwise pass without testing anything.
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace ov::test
