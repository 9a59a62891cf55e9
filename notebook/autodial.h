#pragma once

// AutoDial: the number on the current page, confirmed in the AutoDial dialog with the dial type,
// port and speed, dialled through a modem on the port's serial device, or handed to the
// desktop's telephone links when the profile names no device for the port.
namespace ovnb {

void AutoDialCommand();

}  // namespace ovnb
