// Feeds arbitrary bytes to the iCalendar import. Every input must end in a plan or a refusal,
// never in a crash; a plan must go into a store (already holding a few days) without an
// internal error, leave every invariant of the store intact, and give a data file that loads.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "engine/betasche.h"
#include "exchange/insert.h"
#include "foundation/today.h"
#include "fuzz/fuzz_ui.h"
#include "icalendar/icsimport.h"
#include "store/state.h"
#include "store/term.h"
#include "tests/support/store_check.h"

namespace {

using ov::fuzz::FuzzInterface;
using ov::fuzz::ProgramEnded;

void FreshStore() {
    ov::ResetStore();
    ov::Status status = 0;
    ov::InitialiseStore(status);
    ov::SetDefaultAssumptions();
}

void SomeDays() {
    ov::Status status = 0;
    for (int day : {-3, 0, 1, 30, 200})
        ov::FindOrCreateTerm(static_cast<ov::DayNumber>(ov::Today + day), status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInterface ui;
    static const bool connected = [] {
        ov::InstallUserInterface(&ui);
        ov::ConnectEngine();
        setenv("TZ", "Europe/Berlin", 1);
        return true;
    }();
    (void)connected;
    ov::Today = 17003;
    ov::CurrentMinute = 721;
    ov::ImportPlan plan;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (ov::ReadCalendar(text, ov::Today, plan)) return 0;
    FreshStore();
    SomeDays();
    try {
        ov::Status status = 0;
        // A plan may fill the heaps' 65535 blocks: then it says so, and nothing else goes wrong.
        if (ov::ApplyPlan(plan, status) != 1) {
            if (status == 0) std::abort();
            ov::ResetStore();
            return 0;
        }
        if (!ov::test::CheckStore().empty()) std::abort();
        ov::StampHeader();
        std::vector<std::uint8_t> image = ov::DataFileImage();
        FreshStore();
        if (ov::LoadDataImage(image, false, status) != 1) std::abort();
    } catch (const ProgramEnded&) {
        std::abort();
    }
    ov::ResetStore();
    return 0;
}
