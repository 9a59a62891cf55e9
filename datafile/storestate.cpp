#include "datafile/storestate.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "datafile/datanames.h"
#include "datafile/pakload.h"
#include "datafile/paksave.h"
#include "foundation/link.h"
#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/today.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/state.h"
#include "store/term.h"
#include "store/utilacts.h"

namespace ov {
namespace {

// 64-bit FNV-1a over what is fed to it, in order.
class Fingerprint {
  public:
    void Add(const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 1099511628211ull;
        }
    }
    void AddWord(std::uint16_t word) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(word),
                                       static_cast<std::uint8_t>(word >> 8)};
        Add(bytes, 2);
    }
    std::uint64_t Value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// What an event is, not where the store keeps it: the handles in its record (title, rule)
// differ from one load to the next, and a snooze is no part of it.
void AddEntry(Fingerprint& print, LocalRef entry) {
    const Handle activity = EntryActivity(entry);
    const std::uint8_t* record = LockRecord(activity);
    std::array<std::uint8_t, kActivitySize> bytes;
    std::copy_n(record, kActivitySize, bytes.begin());
    UnlockRecord(activity);
    const std::string title = ReadName(NameHandle(bytes.data()));
    SetNameHandle(bytes.data(), 0);
    SetTaskRef(bytes.data(), 0);
    SetAlarmRepeat(bytes.data(), 0);
    print.Add(bytes.data(), bytes.size());
    print.Add(reinterpret_cast<const std::uint8_t*>(title.data()), title.size());
    print.AddWord(static_cast<std::uint16_t>(std::abs(EntryBegin(entry))));
}

// The days' fingerprints and selections, in one walk of the store.
void AddDays(StoreState& state) {
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        const LocalRef term = LinkItem(link);
        const LocalRef first = LinkNext(TermEntries(term));
        if (first == 0) continue;
        Fingerprint print;
        int position = 1;
        for (LocalRef entry = first; entry != 0; entry = LinkNext(entry), ++position) {
            AddEntry(print, entry);
            if (entry == TermSelectedEntry(term))
                state.selections.emplace_back(TermDay(term), position);
        }
        state.days.emplace_back(TermDay(term), print.Value());
    }
}

void SelectAgain(const std::vector<std::pair<DayNumber, int>>& selections) {
    for (const auto& [day, position] : selections) {
        const LocalRef term = FindTerm(day);
        LocalRef entry = term != 0 ? TermEntries(term) : 0;
        for (int i = 0; i < position && entry != 0; ++i)
            entry = LinkNext(entry);
        if (entry != 0) SetTermSelectedEntry(term, entry);
    }
}

using Identities = std::vector<std::optional<Identity>>;

bool Same(const std::optional<Identity>& a, const std::optional<Identity>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->uid == b->uid && a->origin == b->origin && a->sequence == b->sequence &&
           a->modified == b->modified && a->content == b->content;
}

Identities CurrentIdentities() {
    Identities identities;
    if (!IdentitiesKept()) return identities;
    for (const IdentifiedActivity& activity : IdentifiedActivities())
        identities.push_back(IdentityOf(activity.activity));
    return identities;
}

std::shared_ptr<const Identities> SharedIdentities(const StoreState* previous) {
    Identities now = CurrentIdentities();
    if (previous != nullptr && previous->identities &&
        std::equal(now.begin(), now.end(), previous->identities->begin(),
                   previous->identities->end(), Same))
        return previous->identities;
    return std::make_shared<const Identities>(std::move(now));
}

// The identities are given back in the order they were taken, which the image's load keeps; a
// UID still held now keeps its count, so the next save counts a revision of it.
void GiveIdentitiesBack(const Identities& kept, const Identities& now) {
    KeepIdentities();
    const std::vector<IdentifiedActivity> activities = IdentifiedActivities();
    for (std::size_t i = 0; i < activities.size() && i < kept.size(); ++i) {
        if (!kept[i]) continue;
        Identity identity = *kept[i];
        const auto current = std::find_if(now.begin(), now.end(), [&](const auto& held) {
            return held && held->uid == identity.uid;
        });
        if (current != now.end()) {
            identity.sequence = (*current)->sequence;
            identity.modified = (*current)->modified;
            identity.content = (*current)->content;
        }
        SetIdentity(activities[i].activity, identity);
    }
}

}  // namespace

std::uint64_t StoreState::DayPrint(DayNumber day) const {
    const auto found =
        std::lower_bound(days.begin(), days.end(), day,
                         [](const auto& held, DayNumber d) { return held.first < d; });
    return found != days.end() && found->first == day ? found->second : 0;
}

StoreState CaptureStore(const StoreState* previous) {
    // The image counts the days as the header holds them; a save stamps the count first.
    WriteWord(DataHeader.data(), kTermCountOffset, static_cast<std::uint16_t>(TermCount()));
    StoreState state{DataFileImage(), {}, {}, SharedIdentities(previous)};
    // A store that no file was loaded into or saved from has no header yet: the image gets
    // what the loader asks of one (its header in memory stays as it is).
    if (ReadWord(state.image.data(), kMagicOffset) == 0) {
        WriteWord(state.image.data(), kMagicOffset, kDataFileMagic);
        WriteWord(state.image.data(), kVersionOffset, kDataFileVersion);
        WriteWord(state.image.data(), kLastSaveDayOffset, Today);
    }
    state.image.shrink_to_fit();  // kept for a while, many at once
    AddDays(state);
    return state;
}

// The state was the store before and fits the memory it had; the data file image is one the
// loader reads back whole.
void RestoreStore(const StoreState& state) {
    // The header's days of the last save are the file's, not the state's.
    const std::array<std::uint8_t, kHeaderSize> header = DataHeader;
    const bool identities = IdentitiesKept();
    const Identities now = CurrentIdentities();
    ResetStore();
    Status status = 0;
    if (InitialiseStore(status) == 0 || LoadDataImage(state.image, false, status) != 1)
        InternalError(modules::kStorestate, 96);
    const std::uint16_t tasks = TaskCount();
    const std::uint16_t terms = ReadWord(DataHeader.data(), kTermCountOffset);
    DataHeader = header;
    SetTaskCount(tasks);
    WriteWord(DataHeader.data(), kTermCountOffset, terms);
    SelectAgain(state.selections);
    if (identities && state.identities) GiveIdentitiesBack(*state.identities, now);
}

}  // namespace ov
