/*
 * Asks for confirmation, then picks the kind of deletion from the activity's Task and Exception
 * flags. For an event of a day a recurring activity brings a second question, whether one
 * occurrence or all of them should go; a listed activity gets a single question worded for its
 * kind. The result 1 tells the caller to set the change flag, which is not touched here.
 */
#include "shell/deletes.h"

#include <string>

#include "engine/deletion.h"
#include "foundation/format.h"
#include "foundation/modules.h"
#include "foundation/report.h"
#include "foundation/ui.h"
#include "store/records.h"
#include "store/task.h"
#include "store/utilacts.h"
#include "wsys/msgbox.h"

namespace ov {
namespace {

ov::BoxAnswer Ask(wsys::WindowHandle owner, std::string text, const char* caption,
                  BoxButtons buttons) {
    MessageBoxRequest box;
    box.text = std::move(text);
    box.caption = caption;
    box.buttons = buttons;
    box.icon = BoxIcon::Question;
    // Button 2 is No in both button sets used here, so accepting the default never deletes all
    // occurrences.
    box.defaultButton = 2;  // No
    return wsys::MessageBox(owner, box);
}

std::string DeleteQuestion(const std::string& name) {
    return "Do you want to delete\n\n" + name + " ?";
}

std::string AllOccurrencesQuestion(const std::string& name) {
    return name + " is a recurring activity.\n\nDo you want to delete all occurrences?";
}

// The entry of a listed activity that is not a recurring one; every such activity has one.
LocalRef EntryOfListed(Handle activity) {
    const LocalRef entry = FindEntryAnywhere(activity);
    if (entry == 0) InternalError(modules::kCmds, 77);
    return entry;
}

}  // namespace

int DeleteSelectedEvent(wsys::WindowHandle owner, LocalRef entry, Status& status) {
    if (entry == 0) return 0;
    const Handle activity = EntryActivity(entry);
    const std::string name = ActivityName(activity);
    if (Ask(owner, DeleteQuestion(name), "DELETE", BoxButtons::YesNo) != BoxAnswer::Yes) return 0;
    const std::uint8_t flags = ActivityFlags(activity);
    // With neither flag set the activity is a one-time one, and the first Yes is enough.
    if ((flags & (Task | Exception)) == 0) {
        DeleteActivityEntry(entry);
        return 1;
    }
    // No does not call off the deletion here: it limits it to this one occurrence. Only an answer
    // other than Yes and No, such as Cancel, leaves everything as it is.
    switch (Ask(owner, AllOccurrencesQuestion(name), "DELETE ALL OCCURRENCES",
                BoxButtons::YesNoCancel)) {
        case BoxAnswer::Yes:
            DeleteTaskEverywhere(entry);
            return 1;
        case BoxAnswer::No:
            if ((flags & Exception) != 0) {
                DeleteException(entry);
                return 1;
            }
            // Unlike the other deletions this one can fail, so its own result is returned and
            // status tells the caller why.
            return CancelOccurrence(entry, status);
        default:
            return 0;
    }
}

int DeleteListedActivity(wsys::WindowHandle owner, Handle activity) {
    const std::string name = ActivityName(activity);
    const std::uint8_t flags = ActivityFlags(activity);
    if ((flags & Task) != 0) {
        if (Ask(owner, AllOccurrencesQuestion(name), "DELETE RECURRING ACTIVITY",
                BoxButtons::YesNo) != BoxAnswer::Yes)
            return 0;
        DeleteTask(activity);
        return 1;
    }
    // Looked up only after the Task branch, because a recurring activity is deleted by its handle
    // and needs no single entry. The exception's question takes its day from this entry.
    const LocalRef entry = EntryOfListed(activity);
    if ((flags & Exception) != 0) {
        const std::string question =
            "Do you want to delete\n\n" + name + " on " + FormatLongDate(DayOfEntry(entry)) + "?";
        if (Ask(owner, question, "DELETE RECURRING EXCEPTION", BoxButtons::YesNo) != BoxAnswer::Yes)
            return 0;
        DeleteException(entry);
        return 1;
    }
    if (Ask(owner, DeleteQuestion(name), "DELETE ACTIVITY", BoxButtons::YesNo) != BoxAnswer::Yes)
        return 0;
    DeleteActivityEntry(entry);
    return 1;
}

}  // namespace ov
