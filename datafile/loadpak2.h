#pragma once

#include "datafile/bytereader.h"
#include "foundation/types.h"

// Converting a data file of the 1.x generation into the store.
namespace ov {

// Builds the store from a 1.x file, read from its start. 1 when converted; 0 with the status
// flag set when memory ran out. A file that ends too early ends the program after its message.
int ConvertVersion1(ByteReader& reader, Status& status);

}  // namespace ov
