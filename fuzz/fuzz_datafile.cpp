// Feeds arbitrary bytes to the data file loader, as a data file and as a sample file. Every
// input must end in a loaded store or in a message (with the program's end caught here),
// never in a crash. A store that loads must write a file that loads again, and from then on
// writing and loading must reach a fixed point (task identifiers are handles, so the first
// write may number the tasks differently).

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "foundation/today.h"
#include "foundation/ui.h"
#include "store/state.h"

namespace {

struct ProgramEnded {};

class FuzzInterface : public ov::UserInterface {
  public:
    ov::BoxAnswer ShowMessageBox(const ov::MessageBoxRequest& box) override {
        return ov::DefaultAnswer(box);
    }
    void Beep() override {}
    int ShowWaitCursor() override { return 0; }
    void RestoreCursor(int) override {}
    void EndProgram(int) override { throw ProgramEnded{}; }
};

// Loads the image into a fresh store; the written image of what was loaded, or nothing.
std::vector<std::uint8_t> LoadAndWrite(std::span<const std::uint8_t> bytes, bool sample) {
    ov::ResetStore();
    ov::LoadedFlag = 0;
    ov::Status status = 0;
    ov::InitialiseStore(status);
    std::vector<std::uint8_t> written;
    try {
        if (ov::LoadDataImage(bytes, sample, status) == 1) {
            ov::StampHeader();
            written = ov::DataFileImage();
        }
    } catch (const ProgramEnded&) {
    }
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInterface ui;
    static const bool connected = [] {
        ov::InstallUserInterface(&ui);
        ov::ConnectEngine();
        return true;
    }();
    (void)connected;
    ov::Today = 17003;
    ov::CurrentMinute = 721;
    std::span<const std::uint8_t> input(data, size);
    for (bool sample : {false, true}) {
        std::vector<std::uint8_t> written = LoadAndWrite(input, sample);
        if (written.empty()) continue;
        std::vector<std::uint8_t> reloaded = LoadAndWrite(written, false);
        if (reloaded.empty() || LoadAndWrite(reloaded, false) != reloaded) std::abort();
    }
    ov::ResetStore();
    return 0;
}
