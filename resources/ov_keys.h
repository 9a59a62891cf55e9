#pragma once

#include "resources/command_tables.h"
#include "resources/commands.h"

namespace ov {

// The scheduler's keys, its accelerator table "OVAccelerators". The menu names the days' steps
// "+" and "-": the main keyboard's keys step as the keypad's do (a laptop has no keypad; "+" is
// shifted on many layouts).
inline constexpr KeyBinding<Command> kSchedulerKeys[] = {
    Key("F12", Command::PrintSelectedSchedule),
    Key("Print", Command::PrintSelectedSchedule),
    MenuKey("Insert", Command::InsertActivity),
    MenuKey("Enter", Command::RefineActivity),
    MenuKey("Delete", Command::DeleteActivity),
    MenuKey("Space", Command::MarkEventCompleted, "SpaceBar"),
    MenuKey("F2", Command::FixEventTime),
    MenuKey("F3", Command::HighlightActivity),
    MenuKey("Up", Command::PriorEvent),
    MenuKey("Down", Command::NextEvent),
    MenuKey("Left", Command::PriorSchedule),
    MenuKey("Right", Command::NextSchedule),
    MenuKey("PageUp", Command::PriorPage),
    MenuKey("PageDown", Command::NextPage, "PageDn"),
    MenuKey("Home", Command::ShowToday),
    Key("Keypad-", Command::PriorDay),
    Key("Keypad+", Command::NextDay),
    MenuKey("F7", Command::PriorWeek),
    MenuKey("F8", Command::NextWeek),
    MenuKey("F9", Command::SpecificDate),
    MenuKey("Ctrl+Up", Command::MoveEventEarlier),
    MenuKey("Ctrl+Down", Command::MoveEventLater),
    MenuKey("Ctrl+Left", Command::MoveEventPriorSchedule),
    MenuKey("Ctrl+Right", Command::MoveEventNextSchedule),
    MenuKey("Ctrl+F7", Command::MoveEventPriorWeek),
    MenuKey("Ctrl+F8", Command::MoveEventNextWeek),
    Key("Esc", Command::MinimizeAndSave),
    Key("End", Command::FirstDayWithEntries),
    MenuKey("-", Command::PriorDay),
    MenuKey("+", Command::NextDay),
    Key("Shift++", Command::NextDay),
    MenuKey("F1", Command::HelpContents),
    MenuKey("Ctrl+Z", Command::Undo),
    Key("Alt+Backspace", Command::Undo),
    MenuKey("Ctrl+Y", Command::Redo),
};

}  // namespace ov
