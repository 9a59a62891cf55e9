#pragma once

#include <vector>

#include "resources/command_tables.h"
#include "resources/commands.h"
#include "wsys/dialog.h"

// The scheduler's resources as data: its command names, the menu "OrvandelMenu", the
// accelerator table "OVAccelerators" and its dialog templates, registered with the window
// system at start-up.
namespace ov {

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
