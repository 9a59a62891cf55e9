// Feeds arbitrary bytes to the data file loader, as a data file and as a sample file. Every
// input must end in a loaded store or in a message (with the program's end caught here),
// never in a crash. A store that loads must keep every invariant of the store, must stand what
// the program does with it next (the consistency checks, retiming every day, today's
// occurrences) without an internal error, and
// must write a file that loads again; from then on writing and loading reach a fixed point
// (task identifiers are handles, so the first write may number the tasks differently).

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "engine/sched.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/today.h"
#include "fuzz/fuzz_ui.h"
#include "store/beta.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/xlist.h"
#include "tests/support/store_check.h"

namespace {

using ov::fuzz::FuzzInterface;
using ov::fuzz::ProgramEnded;

// What the program does with a loaded store before and around its first save.
void UseTheStore() {
    ov::ValidateTermChainOrder();
    for (ov::LocalRef link = ov::LinkNext(ov::TaskChain); link != 0; link = ov::LinkNext(link)) {
        ov::Handle task = ov::LinkItem(link);
        ov::OccursOn(task, ov::Today);
        ov::Handle rule = ov::TaskRef(ov::GlobalLock(task));
        ov::GlobalUnlock(task);
        ov::LocalRef exceptions = ov::RuleExceptions(ov::GlobalLock(rule));
        ov::GlobalUnlock(rule);
        if (exceptions != 0) ov::ValidateExceptionListOrder(exceptions);
    }
    for (ov::LocalRef link = ov::LinkNext(ov::TermChain); link != 0; link = ov::LinkNext(link))
        ov::RetimeDay(ov::TermEntries(ov::LinkItem(link)));
    ov::Status status = 0;
    ov::FindOrCreateTerm(ov::Today, status);
}

// Loads the image into a fresh store; the written image of what was loaded, or nothing.
std::vector<std::uint8_t> LoadAndWrite(std::span<const std::uint8_t> bytes, bool sample) {
    ov::ResetStore();
    ov::LoadedFlag = 0;
    ov::Status status = 0;
    ov::InitialiseStore(status);
    try {
        if (ov::LoadDataImage(bytes, sample, status) != 1) return {};
    } catch (const ProgramEnded&) {
        return {};
    }
    if (!ov::test::CheckStore().empty()) std::abort();
    try {
        ov::StampHeader();
        std::vector<std::uint8_t> written = ov::DataFileImage();
        UseTheStore();
        return written;
    } catch (const ProgramEnded&) {
        std::abort();  // a loaded store that the program cannot work with
    }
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
