#pragma once

// The notebook's commands: menu items and accelerators arrive here by number.
namespace ovnb {

// Runs the command. Memory that a command cannot have ends it where it was, with
// "Not enough memory.".
void DispatchCommand(int command);

}  // namespace ovnb
