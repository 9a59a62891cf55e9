/*
 * Registers the accelerators of the scheduler's key table under the name "OVAccelerators".
 */
#include "resources/ov_keys.h"
#include "resources/ov_resources.h"
#include "wsys/accel.h"

namespace ov {

void RegisterSchedulerAccelerators() {
    wsys::RegisterAcceleratorTemplate(AcceleratorTable("OVAccelerators", kSchedulerKeys));
}

}  // namespace ov
