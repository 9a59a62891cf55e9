/*
 * Registers the notebook's accelerators; rows that the page window handles are left out.
 */
#include "resources/nb_keys.h"
#include "resources/nb_resources.h"
#include "wsys/accel.h"

namespace ovnb {

void RegisterNotebookAccelerators() {
    wsys::RegisterAcceleratorTemplate(ov::AcceleratorTable(kNotebookAccelerators, kNotebookKeys));
}

}  // namespace ovnb
