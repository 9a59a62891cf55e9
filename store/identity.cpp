/*
 * Gives activities lasting UIDs and detects revisions by comparing fingerprints of their content.
 * One table in memory holds the identities by activity handle, with an index from the hash of a
 * UID or origin back to the handles. UpdateIdentities walks the store, computes each fingerprint
 * afresh and compares it with the kept one, making an identity or counting a revision where
 * needed. Changes to identities raise a shared mark that stays up until MarkIdentitiesWritten,
 * which belongs after a successful write. SetIdentity and ForgetIdentity keep the maps and the
 * index in step.
 */
#include "store/identity.h"

#include <sys/random.h>

#include <cstdio>
#include <random>
#include <unordered_map>

#include "foundation/fnv.h"
#include "foundation/link.h"
#include "foundation/util.h"
#include "store/records.h"
#include "store/state.h"
#include "store/task.h"
#include "store/utilacts.h"

namespace ov {
namespace {

// An identity as the table keeps it: the origin apart, since few activities have one.
struct Kept {
    std::string uid;
    std::int32_t sequence = 0;
    std::int64_t modified = 0;
    // Fingerprint at the last counted revision; 0 makes UpdateIdentities adopt the next one
    // without counting a revision.
    std::uint64_t content = 0;
};

// An activity in the index must also be in byActivity, since ActivitiesOfUid looks it up there
// with at(), which throws for a missing key.
struct IdentityTable {
    std::unordered_map<Handle, Kept> byActivity;
    std::unordered_map<Handle, std::string> origins;
    // Each activity under the hash of its UID, and of its origin when it has one.
    std::unordered_multimap<std::size_t, Handle> byUid;
    bool kept = false;
    bool changed = false;
};

IdentityTable table;

std::size_t HashOf(std::string_view uid) {
    // This hash serves the index in memory alone; std::hash may differ between programs, so it
    // must not be stored.
    return std::hash<std::string_view>{}(uid);
}

void Unindex(const std::string& uid, Handle activity) {
    auto [first, last] = table.byUid.equal_range(HashOf(uid));
    for (auto it = first; it != last; ++it) {
        // Entries are matched by handle, as different texts can share a hash. One entry goes per
        // call: if an activity's UID and origin hash alike, the call for the other text removes
        // the second.
        if (it->second == activity) {
            table.byUid.erase(it);
            return;
        }
    }
}

// A fingerprint of words and texts, each word as four bytes, low first, on every machine.
class Fingerprint {
  public:
    void AddWord(std::uint32_t word) {
        const char bytes[] = {static_cast<char>(word), static_cast<char>(word >> 8),
                              static_cast<char>(word >> 16), static_cast<char>(word >> 24)};
        hash_.Add({bytes, sizeof bytes});
    }
    void AddText(const std::string& text) {
        // The length goes first to mark where a text ends; otherwise "ab" then "c" would give the
        // same bytes as "a" then "bc".
        AddWord(static_cast<std::uint32_t>(text.size()));
        hash_.Add(text);
    }
    // A hash that happens to be 0 becomes 1, so a computed fingerprint is never taken for an
    // unknown one.
    std::uint64_t Value() const { return hash_.Value() == 0 ? 1 : hash_.Value(); }  // 0: not known

  private:
    Fnv1a hash_;
};

// What the user set of an activity: the snooze offset is left out, as it changes with a snooze.
void AddRecord(Fingerprint& print, Handle activity) {
    const std::uint8_t* record = LockRecord(activity);
    const Handle title = NameHandle(record);
    // The order and width of these words are part of the fingerprint. Changing them makes kept
    // fingerprints differ, and the next update would count a revision for activities nobody
    // edited. The casts fix the width before widening: a 16-bit -1 goes in as 65535.
    print.AddWord(static_cast<std::uint16_t>(PreferredBegin(record)));
    print.AddWord(static_cast<std::uint16_t>(Duration(record)));
    print.AddWord(static_cast<std::uint16_t>(Earliest(record)));
    print.AddWord(static_cast<std::uint16_t>(LatestEnd(record)));
    print.AddWord(static_cast<std::uint8_t>(AlarmLead(record)));
    print.AddWord(Flags(record));
    UnlockRecord(activity);
    print.AddText(ReadName(title));
}

std::uint64_t TaskContent(Handle task) {
    Fingerprint print;
    AddRecord(print, task);
    const Handle rule = TaskRef(LockRecord(task));
    UnlockRecord(task);
    const std::uint8_t* bytes = LockRule(rule);
    print.AddWord(RuleKindOf(bytes));
    print.AddWord(RuleWeekdays(bytes));
    print.AddWord(RuleInterval(bytes));
    print.AddWord(RuleDaySet(bytes));
    print.AddWord(RuleFirstDay(bytes));
    print.AddWord(RuleLastDay(bytes));
    const LocalRef exceptions = RuleExceptions(bytes);
    UnlockRule(rule);
    if (exceptions == 0) return print.Value();
    for (LocalRef xentry = LinkNext(exceptions); xentry != 0; xentry = LinkNext(xentry)) {
        // A link whose extra is 0 adds just its item. Otherwise the replacing activity and its day
        // go in too, so editing or moving one occurrence counts as a revision of the task.
        print.AddWord(LinkItem(xentry));
        if (const LocalRef entry = LinkExtra(xentry); entry != 0) {
            AddRecord(print, EntryActivity(entry));
            print.AddWord(DayOfEntry(entry));
        }
    }
    return print.Value();
}

std::uint64_t OneTimeContent(Handle activity, DayNumber day) {
    Fingerprint print;
    AddRecord(print, activity);
    // The day is not among the fields AddRecord reads, so it is added here; moving the activity to
    // another day then changes its fingerprint.
    print.AddWord(day);
    return print.Value();
}

const std::string& OriginOf(Handle activity) {
    // The shared empty string lets a reference be returned when there is no origin. A reference to
    // a real origin lasts until that identity is replaced or forgotten.
    static const std::string none;
    auto found = table.origins.find(activity);
    return found != table.origins.end() ? found->second : none;
}

}  // namespace

std::optional<Identity> IdentityOf(Handle activity) {
    auto found = table.byActivity.find(activity);
    if (found == table.byActivity.end()) return std::nullopt;
    const Kept& kept = found->second;
    return Identity{kept.uid, OriginOf(activity), kept.sequence, kept.modified, kept.content};
}

void SetIdentity(Handle activity, Identity identity) {
    // The old identity has to go first: emplace does not overwrite an existing key, and the old
    // UID would stay in the index.
    ForgetIdentity(activity);
    // The hashes are taken before the strings are moved into the table.
    table.byUid.emplace(HashOf(identity.uid), activity);
    if (!identity.origin.empty()) {
        table.byUid.emplace(HashOf(identity.origin), activity);
        table.origins.emplace(activity, std::move(identity.origin));
    }
    table.byActivity.emplace(activity, Kept{std::move(identity.uid), identity.sequence,
                                            identity.modified, identity.content});
    table.changed = true;
}

void ForgetIdentity(Handle activity) {
    auto found = table.byActivity.find(activity);
    if (found == table.byActivity.end()) return;
    // The index entries are found by hashing the kept strings, so they are removed before the
    // strings are erased.
    Unindex(found->second.uid, activity);
    if (auto origin = table.origins.find(activity); origin != table.origins.end()) {
        Unindex(origin->second, activity);
        table.origins.erase(origin);
    }
    table.byActivity.erase(found);
    table.changed = true;
}

std::vector<Identity> AllIdentities() {
    std::vector<Identity> identities;
    identities.reserve(table.byActivity.size());
    for (const auto& [activity, kept] : table.byActivity)
        identities.push_back(
            {kept.uid, OriginOf(activity), kept.sequence, kept.modified, kept.content});
    return identities;
}

std::vector<Handle> ActivitiesOfUid(std::string_view uid) {
    std::vector<Handle> activities;
    auto [first, last] = table.byUid.equal_range(HashOf(uid));
    for (auto it = first; it != last; ++it) {
        // An equal hash is not proof of an equal UID, so the texts are compared as well.
        if (table.byActivity.at(it->second).uid == uid || OriginOf(it->second) == uid)
            activities.push_back(it->second);
    }
    return activities;
}

void ClearIdentities() {
    // The mark for unwritten changes is reset too, so the next UpdateIdentities starts from a
    // clean state.
    table = IdentityTable{};
}

void KeepIdentities() {
    table.kept = true;
}

bool IdentitiesKept() {
    return table.kept;
}

std::vector<IdentifiedActivity> IdentifiedActivities() {
    std::vector<IdentifiedActivity> activities;
    activities.reserve(ActivityCount);
    for (LocalRef link = LinkNext(TaskChain); link != 0; link = LinkNext(link))
        activities.push_back({LinkItem(link), TaskContent(LinkItem(link))});
    for (LocalRef link = LinkNext(TermChain); link != 0; link = LinkNext(link)) {
        const LocalRef term = LinkItem(link);
        for (LocalRef entry = LinkNext(TermEntries(term)); entry != 0; entry = LinkNext(entry)) {
            const Handle activity = EntryActivity(entry);
            // Tasks were already added from the task chain, and exceptions count in their task's
            // fingerprint.
            if ((ActivityFlags(activity) & (Task | Exception)) != 0) continue;
            activities.push_back({activity, OneTimeContent(activity, TermDay(term))});
        }
    }
    return activities;
}

bool UpdateIdentities(std::int64_t now) {
    // The loop runs over a finished list, so SetIdentity can add to the table meanwhile.
    for (const IdentifiedActivity& activity : IdentifiedActivities()) {
        auto found = table.byActivity.find(activity.activity);
        if (found == table.byActivity.end()) {
            SetIdentity(activity.activity, {NewUid(), "", 0, now, activity.content});
            continue;
        }
        Kept& identity = found->second;
        if (identity.content == activity.content) continue;
        // An identity made by an import learns its fingerprint at the first save.
        if (identity.content != 0) {
            // With sequence 2 and a known fingerprint that differs, the sequence becomes 3 and the
            // time is now. With a kept fingerprint of 0 it stays 2, and just the fingerprint is
            // filled in.
            ++identity.sequence;
            identity.modified = now;
        }
        identity.content = activity.content;
        table.changed = true;
    }
    return table.changed;
}

void MarkIdentitiesWritten() {
    table.changed = false;
}

std::string NewUid() {
    std::uint64_t bits[2];
    // An error or a short read discards the result, and both words are drawn again, each from two
    // 32-bit values.
    if (getrandom(bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        std::random_device device;
        for (std::uint64_t& word : bits)
            word = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    char uid[48];
    // Zero padding keeps the length fixed: 32 digits, 9 characters of suffix and the closing zero
    // take 42 of the 48 bytes.
    std::snprintf(uid, sizeof uid, "%016llx%016llx@orvandel",
                  static_cast<unsigned long long>(bits[0]),
                  static_cast<unsigned long long>(bits[1]));
    return uid;
}

}  // namespace ov
