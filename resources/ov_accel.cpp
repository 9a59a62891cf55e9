#include "resources/ov_resources.h"

#include "wsys/accel.h"

namespace ov {

// The menu names the days' steps "+" and "-": the main keyboard's keys step as the keypad's
// do (a laptop has no keypad; "+" is shifted on many layouts).
void RegisterSchedulerAccelerators() {
    wsys::RegisterAcceleratorTemplate(wsys::AccelTemplate{
        "OVAccelerators",
        {
            {"F12", 3},      {"Print", 3},      {"Insert", 20},    {"Enter", 19},
            {"Delete", 21},  {"Space", 55},     {"F2", 53},        {"F3", 54},
            {"Up", 7},       {"Down", 8},       {"Left", 6},       {"Right", 5},
            {"PageUp", 27},  {"PageDown", 28},  {"Home", 24},      {"Keypad-", 18},
            {"Keypad+", 17}, {"F7", 13},        {"F8", 14},        {"F9", 52},
            {"Ctrl+Up", 11}, {"Ctrl+Down", 12}, {"Ctrl+Left", 10}, {"Ctrl+Right", 9},
            {"Ctrl+F7", 15}, {"Ctrl+F8", 16},   {"Esc", 60},       {"End", 40},
            {"-", 18},       {"+", 17},         {"Shift++", 17},
        },
    });
}

}  // namespace ov
