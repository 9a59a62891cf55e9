#pragma once

#include <unordered_map>
#include <vector>

#include "exchange/calendar.h"
#include "foundation/types.h"

// Adding what an import read to the store: the one place where imported objects become
// activities, tasks, cancelled and changed occurrences, each under its object's UID.
namespace ov {

// Takes objects into the store one at a time, as the definition dialog's commit would: the
// one-time activities placed into their days at once, the tasks, with their occurrences in
// every existing day from today on, at the end, in one walk along the task chain. An object
// whose UID the store knows replaces what it brought before when it is newer (a higher
// SEQUENCE, else a later revision) and is passed over otherwise; its outcome says which.
// A false result means memory ran out (after its message): the store then holds part of the
// import and must not be saved.
class ObjectInserter {
  public:
    // Whether an object the store knows replaces what it brought only when it is newer (an
    // import), or whenever it comes (a sync, which knows the object changed in its file).
    enum class Replace { IfNewer, Always };

    explicit ObjectInserter(std::vector<ImportOutcome>& outcomes,
                            Replace replace = Replace::IfNewer);
    ~ObjectInserter();
    ObjectInserter(const ObjectInserter&) = delete;
    ObjectInserter& operator=(const ObjectInserter&) = delete;

    bool Take(ImportObject object, Status& status);
    bool Finish(Status& status);
    // Takes every activity of the object out of the store; false when it had none.
    bool Remove(const std::string& uid);

  private:
    void RemoveActivities(const std::vector<Handle>& activities);
    LocalRef EntryOf(Handle activity);

    std::vector<ImportOutcome>& outcomes_;
    Replace replace_;
    std::vector<ImportObject> recurring_;  // until Finish
    // The entry of each one-time activity, found in one walk when the first is looked for.
    std::unordered_map<Handle, LocalRef> entries_;
    bool entriesFound_ = false;
};

// Takes every object of the plan (which keeps its outcomes); 1, or 0 when memory ran out.
int ApplyPlan(ImportPlan& plan, Status& status);

}  // namespace ov
