#pragma once

#include <vector>

#include "resources/command_tables.h"
#include "resources/commands.h"
#include "wsys/dialog.h"
#include "wsys/menu.h"

// The scheduler's resources as data: its command names, the menu "OrvandelMenu", the
// accelerator table "OVAccelerators" and its dialog templates, registered with the window
// system at start-up.
namespace ov {

// The menu bar, its popups and their items.
wsys::MenuTemplate SchedulerMenu();
void RegisterSchedulerMenu();
void RegisterSchedulerAccelerators();
void RegisterSchedulerDialogs();
// Every dialog template of the scheduler.
std::vector<wsys::DialogTemplate> SchedulerDialogTemplates();

inline void RegisterSchedulerResources() {
    RegisterCommandNames(kCommands);
    RegisterSchedulerMenu();
    RegisterSchedulerAccelerators();
    RegisterSchedulerDialogs();
}

}  // namespace ov
