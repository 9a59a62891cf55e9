/*
 * Binds keys to the scheduler's commands and registers the table as OVAccelerators. Each row goes
 * through the same CommandNumber as the menu's entries, so a key and a menu entry for one command
 * carry the same number. Several keys may share a command: F12 and Print both print the selected
 * schedule. Esc and End lead to commands that the menu does not offer.
 */
#include "resources/commands.h"
#include "resources/ov_resources.h"
#include "wsys/accel.h"

namespace ov {

// The menu names the days' steps "+" and "-": the main keyboard's keys step as the keypad's
// do (a laptop has no keypad; "+" is shifted on many layouts).
void RegisterSchedulerAccelerators() {
    // Reduces a row to a key name and a Command, with the conversion to a number done here alone.
    const auto key = [](const char* name, Command command) {
        return wsys::AccelEntry{name, CommandNumber(command)};
    };
    // In "Shift++" the first plus joins the modifier to the key and the second is the key itself.
    // The menu shows some keys under other names, SpaceBar for Space and PageDn for PageDown, so
    // its texts cannot be copied here.
    wsys::RegisterAcceleratorTemplate(wsys::AccelTemplate{
        "OVAccelerators",
        {
            key("F12", Command::PrintSelectedSchedule),
            key("Print", Command::PrintSelectedSchedule),
            key("Insert", Command::InsertActivity),
            key("Enter", Command::RefineActivity),
            key("Delete", Command::DeleteActivity),
            key("Space", Command::MarkEventCompleted),
            key("F2", Command::FixEventTime),
            key("F3", Command::HighlightActivity),
            key("Up", Command::PriorEvent),
            key("Down", Command::NextEvent),
            key("Left", Command::PriorSchedule),
            key("Right", Command::NextSchedule),
            key("PageUp", Command::PriorPage),
            key("PageDown", Command::NextPage),
            key("Home", Command::ShowToday),
            key("Keypad-", Command::PriorDay),
            key("Keypad+", Command::NextDay),
            key("F7", Command::PriorWeek),
            key("F8", Command::NextWeek),
            key("F9", Command::SpecificDate),
            key("Ctrl+Up", Command::MoveEventEarlier),
            key("Ctrl+Down", Command::MoveEventLater),
            key("Ctrl+Left", Command::MoveEventPriorSchedule),
            key("Ctrl+Right", Command::MoveEventNextSchedule),
            key("Ctrl+F7", Command::MoveEventPriorWeek),
            key("Ctrl+F8", Command::MoveEventNextWeek),
            key("Esc", Command::MinimizeAndSave),
            key("End", Command::FirstDayWithEntries),
            key("-", Command::PriorDay),
            key("+", Command::NextDay),
            key("Shift++", Command::NextDay),
        },
    });
}

}  // namespace ov
