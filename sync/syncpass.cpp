#include "sync/syncpass.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "datafile/identfile.h"
#include "exchange/insert.h"
#include "exchange/objects.h"
#include "foundation/charset.h"
#include "foundation/fnv.h"
#include "foundation/today.h"
#include "icalendar/icsexport.h"
#include "icalendar/icsimport.h"
#include "store/identity.h"
#include "sync/state.h"
#include "sync/vdir.h"

namespace ov {
namespace {

// What the store holds of one object: the calendar objects of its file, and the fingerprint
// and revision of its activities.
struct StoreObject {
    std::vector<const CalendarObject*> parts;
    std::uint64_t fingerprint = 0;
    std::int32_t sequence = 0;
    std::int64_t modified = 0;
};

struct Revision {
    std::int32_t sequence = 0;
    std::int64_t modified = 0;
    bool operator==(const Revision&) const = default;
};

// The fingerprint of each object of the store: of the UIDs and contents of its activities.
std::map<std::string, std::uint64_t> Fingerprints() {
    std::map<std::string, std::uint64_t> prints;
    for (const Identity& identity : AllIdentities()) {
        Fnv1a hash;
        hash.Add(identity.uid);
        hash.Add(std::string_view(reinterpret_cast<const char*>(&identity.content),
                                  sizeof identity.content));
        std::uint64_t& print = prints[identity.origin.empty() ? identity.uid : identity.origin];
        print += hash.Value();
        if (print == 0) print = 1;  // 0 means "none"
    }
    return prints;
}

std::string FileUidOf(const CalendarObject& object) {
    return object.piece != 0 ? object.origin : object.uid;
}

// A recurring activity's days before today as its file has them, where the store no longer
// says otherwise: the store forgets the cancelled occurrences of past days and archives their
// completed changed ones, which changes nothing of the activity elsewhere.
void KeepPastOfFile(CalendarObject& object, const std::string& file) {
    ImportPlan plan;
    if (ReadCalendar(file, Today, plan)) return;
    const auto found = std::find_if(plan.objects.begin(), plan.objects.end(), [&](const auto& o) {
        return o.uid == object.uid && o.recurring != nullptr;
    });
    if (found == plan.objects.end()) return;
    std::set<DayNumber> said(object.cancelled.begin(), object.cancelled.end());
    for (const CalendarInstance& instance : object.instances)
        said.insert(instance.occurrence);
    for (DayNumber day : found->recurring->cancelled) {
        if (day < Today && said.insert(day).second) object.cancelled.push_back(day);
    }
    for (const ChangedOccurrence& changed : found->recurring->changed) {
        if (changed.day < Today && said.insert(changed.day).second)
            object.instances.push_back(
                {changed.day, EventOfValues(changed.standsOn, changed.values)});
    }
    std::sort(object.cancelled.begin(), object.cancelled.end());
    std::sort(object.instances.begin(), object.instances.end(),
              [](const auto& a, const auto& b) { return a.occurrence < b.occurrence; });
}

std::string Plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

class FolderSync {
  public:
    explicit FolderSync(const SyncRequest& request) : request_(request), folder_(request.folder) {}
    SyncOutcome Run();

  private:
    void Decide(const std::string& uid);
    void Conflict(const std::string& uid, const VdirFile& file, const StoreObject* object,
                  SyncEntry& entry);
    void Take(const std::string& uid, const VdirFile& file, SyncEntry& entry);
    // `counted`: a change of the store, counted as gone to the server once it is written.
    void Write(const StoreObject& object, SyncEntry entry, bool counted = false);
    std::optional<Revision> RevisionOf(const VdirFile& file);
    std::string NameFor(const std::string& uid) const;
    std::string TextOf(const StoreObject& object, const std::string& uid) const;
    bool Apply();
    void WriteFolder();

    const SyncRequest& request_;
    const std::string folder_;
    SyncOutcome outcome_;
    SyncState old_;
    SyncState new_;
    std::vector<CalendarObject> objects_;
    std::map<std::string, StoreObject> store_;
    std::map<std::string, const VdirFile*> files_;
    std::set<std::string> names_;  // of the folder's files and of those to be written
    VdirScan scan_;
    // What the store takes from the folder, and what the folder takes from the store.
    std::vector<ImportOutcome> outcomes_;
    ObjectInserter inserter_{outcomes_, ObjectInserter::Replace::Always};
    bool inserted_ = false;
    std::set<std::string> taken_;  // UIDs whose fingerprint is known after the store took them
    std::vector<std::tuple<const StoreObject*, SyncEntry, bool>> writes_;
    std::vector<std::pair<std::string, SyncEntry>> removals_;
};

std::string FolderSync::NameFor(const std::string& uid) const {
    std::string name = FileNameForUid(uid);
    for (int count = 2; names_.count(name) != 0; ++count)
        name = FileNameForUid(uid + "-" + std::to_string(count));
    return name;
}

std::optional<Revision> FolderSync::RevisionOf(const VdirFile& file) {
    ImportPlan plan;
    if (!file.content || ReadCalendar(*file.content, Today, plan) || plan.objects.empty())
        return std::nullopt;
    Revision revision;
    for (const ImportObject& object : plan.objects) {
        revision.sequence = std::max(revision.sequence, object.sequence);
        revision.modified = std::max(revision.modified, object.modified);
    }
    return revision;
}

// The folder's object goes into the store in place of what the store had of it.
void FolderSync::Take(const std::string& uid, const VdirFile& file, SyncEntry& entry) {
    entry.fileHash = file.hash;
    ImportPlan plan;
    if (std::optional<std::string> refusal = ReadCalendar(*file.content, Today, plan)) {
        outcome_.notes.push_back(PrintableText(file.name) + " was left alone: " + *refusal);
        return;
    }
    if (plan.objects.empty()) {
        for (const ImportOutcome& left : plan.outcomes)
            outcome_.notes.push_back(PrintableText(file.name) +
                                     " was left alone: " + PrintableText(left.text));
        return;
    }
    Status status = 0;
    // The inserter keeps what became of each object among the outcomes of all the files.
    const std::size_t offset = outcomes_.size();
    outcomes_.insert(outcomes_.end(), plan.outcomes.begin(), plan.outcomes.end());
    for (ImportObject& object : plan.objects) {
        object.outcome += offset;
        if (!inserter_.Take(std::move(object), status)) {
            outcome_.failure = "the scheduler's memory is full";
            return;
        }
    }
    inserted_ = true;
    taken_.insert(uid);
}

// The store's object goes into the folder (once the store is saved), in place of its file.
void FolderSync::Write(const StoreObject& object, SyncEntry entry, bool counted) {
    writes_.emplace_back(&object, std::move(entry), counted);
}

void FolderSync::Conflict(const std::string& uid, const VdirFile& file, const StoreObject* object,
                          SyncEntry& entry) {
    if (object == nullptr) {
        // Deleted here, changed there: the changed object comes back.
        ++outcome_.counts.conflicts;
        Take(uid, file, entry);
        new_.entries[uid] = entry;
        return;
    }
    const std::optional<Revision> revision = RevisionOf(file);
    if (revision && *revision == Revision{object->sequence, object->modified}) {
        // The same revision on both sides: a sync interrupted after it carried the object over.
        entry.fileHash = file.hash;
        entry.storeFingerprint = object->fingerprint;
        new_.entries[uid] = entry;
        return;
    }
    const bool storeWins = !revision || object->modified > revision->modified;
    const std::string loser = storeWins ? *file.content : WriteObjectFile(object->parts);
    if (std::optional<std::string> problem = KeepConflictCopy(folder_, file.name, loser)) {
        outcome_.notes.push_back("the conflict of " + PrintableText(file.name) +
                                 " waits for the next sync: " + *problem);
        if (auto base = old_.entries.find(uid); base != old_.entries.end())
            new_.entries[uid] = base->second;
        return;
    }
    ++outcome_.counts.conflicts;
    if (storeWins) return Write(*object, entry);
    Take(uid, file, entry);
    new_.entries[uid] = entry;
}

void FolderSync::Decide(const std::string& uid) {
    const auto baseAt = old_.entries.find(uid);
    const SyncEntry* base = baseAt != old_.entries.end() ? &baseAt->second : nullptr;
    const auto fileAt = files_.find(uid);
    const VdirFile* file = fileAt != files_.end() ? fileAt->second : nullptr;
    const auto objectAt = store_.find(uid);
    const StoreObject* object = objectAt != store_.end() ? &objectAt->second : nullptr;
    // An object the store cannot write (a recurring activity without occurrences) stays as
    // the last sync left it.
    if (object != nullptr && object->parts.empty()) {
        if (base != nullptr) new_.entries[uid] = *base;
        return;
    }

    const bool fileChanged = file != nullptr && (base == nullptr || base->fileHash != file->hash);
    const bool fileGone = file == nullptr && base != nullptr && base->fileHash != 0;
    const bool storeChanged =
        object != nullptr && (base == nullptr || base->storeFingerprint != object->fingerprint);
    const bool storeGone = object == nullptr && base != nullptr && base->storeFingerprint != 0;

    SyncEntry entry = base != nullptr ? *base : SyncEntry{};
    entry.file = file != nullptr ? file->name : base != nullptr ? base->file : NameFor(uid);
    names_.insert(entry.file);
    if (fileChanged && (storeChanged || storeGone)) return Conflict(uid, *file, object, entry);
    if (fileChanged) {
        const std::size_t before = taken_.size();
        Take(uid, *file, entry);
        if (taken_.size() > before) ++outcome_.counts.fromServer;
        entry.archived = false;
        new_.entries[uid] = entry;
        return;
    }
    if (fileGone) {
        if (storeChanged) {
            ++outcome_.counts.conflicts;
            entry.fileHash = 0;
            return Write(*object, entry);
        }
        if (object != nullptr) {
            inserter_.Remove(uid);
            inserted_ = true;
            ++outcome_.counts.fromServer;
        }
        return;
    }
    if (storeChanged) return Write(*object, entry, true);
    if (storeGone) {
        // A completed event of a past day leaves the store when it is archived: its file stays.
        if (base->completed && base->day != 0 && base->day < Today) {
            entry.archived = true;
            entry.storeFingerprint = 0;
            new_.entries[uid] = entry;
            return;
        }
        removals_.emplace_back(uid, entry);
        return;
    }
    if (base != nullptr) new_.entries[uid] = entry;
}

bool FolderSync::Apply() {
    if (outcome_.failure) return false;
    Status status = 0;
    if (inserted_ && !inserter_.Finish(status)) {
        outcome_.failure = "the scheduler's memory is full";
        return false;
    }
    outcome_.storeChanged = inserted_;
    const bool identitiesChanged = UpdateIdentities(request_.now);
    if (inserted_) {
        const std::map<std::string, std::uint64_t> prints = Fingerprints();
        for (const std::string& uid : taken_) {
            auto print = prints.find(uid);
            new_.entries[uid].storeFingerprint = print != prints.end() ? print->second : 0;
        }
    }
    if ((inserted_ || identitiesChanged) && request_.save && !request_.save(inserted_)) {
        // Without what came in, only the UIDs were to be saved.
        outcome_.failure = inserted_ ? "the data file could not be saved"
                                     : IdentityFilePath(*request_.data) + " could not be written";
        return false;
    }
    return true;
}

std::string FolderSync::TextOf(const StoreObject& object, const std::string& uid) const {
    const auto file = files_.find(uid);
    std::optional<std::string> old;
    if (file != files_.end())
        old = file->second->content ? file->second->content
                                    : ReadVdirFile(folder_, file->second->name);
    if (!old) return WriteObjectFile(object.parts);
    std::vector<CalendarObject> parts;
    for (const CalendarObject* part : object.parts) {
        parts.push_back(*part);
        if (part->rule) KeepPastOfFile(parts.back(), *old);
    }
    std::vector<const CalendarObject*> pointers;
    for (const CalendarObject& part : parts)
        pointers.push_back(&part);
    // What another calendar keeps in the file and the scheduler has no place for stays.
    return WithPropertiesOf(WriteObjectFile(pointers), *old);
}

void FolderSync::WriteFolder() {
    for (auto& [object, entry, counted] : writes_) {
        const std::string uid = FileUidOf(*object->parts.front());
        const std::string text = TextOf(*object, uid);
        if (std::optional<std::string> problem = WriteVdirFile(folder_, entry.file, text)) {
            outcome_.notes.push_back(uid + " waits for the next sync: " + *problem);
            if (old_.entries.count(uid)) new_.entries[uid] = old_.entries.at(uid);
            continue;
        }
        entry.fileHash = Fnv1aOf(text);
        entry.storeFingerprint = object->fingerprint;
        entry.archived = false;
        entry.day = 0;
        entry.completed = true;
        for (const CalendarObject* part : object->parts) {
            entry.day = std::max(entry.day, part->event.day);
            entry.completed = entry.completed && !part->rule && part->event.completed;
        }
        new_.entries[uid] = entry;
        if (counted) ++outcome_.counts.toServer;
    }
    for (const auto& [uid, entry] : removals_) {
        if (std::optional<std::string> problem = RemoveVdirFile(folder_, entry.file)) {
            outcome_.notes.push_back(*problem);
            new_.entries[uid] = entry;
        } else {
            ++outcome_.counts.toServer;
        }
    }
}

SyncOutcome FolderSync::Run() {
    old_ = ReadSyncState(*request_.data, folder_);
    new_.folder = folder_;
    std::map<std::string, std::pair<std::uint64_t, const std::string*>> seen;  // by file name
    for (const auto& [uid, entry] : old_.entries)
        seen.emplace(entry.file, std::pair{entry.fileHash, &uid});
    scan_ = ScanVdir(folder_, [&seen](const std::string& name, std::uint64_t hash) {
        const auto found = seen.find(name);
        if (found == seen.end() || found->second.first != hash) return std::optional<std::string>();
        return std::optional<std::string>(*found->second.second);
    });
    if (scan_.problem) {
        outcome_.failure = scan_.problem;
        return outcome_;
    }
    outcome_.notes = scan_.notes;
    for (const VdirFile& file : scan_.files) {
        names_.insert(file.name);
        if (!files_.emplace(file.uid, &file).second)
            outcome_.notes.push_back(PrintableText(file.name) +
                                     " was left alone: another file holds the same object");
    }
    objects_ = ObjectsOfStore(request_.now);
    for (const auto& [uid, print] : Fingerprints())
        store_[uid].fingerprint = print;
    for (const CalendarObject& object : objects_) {
        StoreObject& stored = store_[FileUidOf(object)];
        stored.parts.push_back(&object);
        stored.sequence = std::max(stored.sequence, object.sequence);
        stored.modified = std::max(stored.modified, object.modified);
    }
    std::set<std::string> uids;
    for (const auto& [uid, entry] : old_.entries)
        uids.insert(uid);
    for (const auto& [uid, file] : files_)
        uids.insert(uid);
    for (const auto& [uid, object] : store_)
        uids.insert(uid);
    for (const std::string& uid : uids) {
        Decide(uid);
        if (outcome_.failure) return outcome_;
    }
    if (!Apply()) return outcome_;
    WriteFolder();
    FlushVdir(folder_);
    if (std::optional<ReplaceFailure> failure = WriteSyncState(*request_.data, new_))
        outcome_.failure = "the sync's state could not be saved: " + DescribeFailure(*failure);
    return outcome_;
}

}  // namespace

SyncOutcome SyncFolder(const SyncRequest& request) {
    return FolderSync(request).Run();
}

std::string CountsText(const SyncCounts& counts) {
    return std::to_string(counts.fromServer) + " from the server, " +
           std::to_string(counts.toServer) + " to it, " +
           Plural(counts.conflicts, "conflict", "conflicts");
}

}  // namespace ov
