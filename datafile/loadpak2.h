#pragma once

#include <cstdio>

#include "foundation/types.h"

// Converting a data file of the 1.x generation into the store.
namespace ov {

int ConvertVersion1(std::FILE* file, Status& status);

}  // namespace ov
