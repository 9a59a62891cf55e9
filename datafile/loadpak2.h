#pragma once

#include <cstdint>
#include <span>

#include "foundation/types.h"

// Converting a data file of the 1.x generation into the store.
namespace ov {

// Builds the store from the whole image of a 1.x file. 1 when converted; 0 with the status
// flag set when memory ran out. A file that ends too early ends the program after its message.
int ConvertVersion1(std::span<const std::uint8_t> file, Status& status);

}  // namespace ov
