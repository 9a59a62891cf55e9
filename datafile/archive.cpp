#include "datafile/archive.h"

namespace ov {

int ArchivePass() {
    return 1;
}

}  // namespace ov
