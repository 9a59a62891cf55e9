#pragma once

#include "foundation/types.h"

// Writing the store back to the data file, keeping the previous file as TIMEDATA.BAK.
namespace ov {

// Set by every command that changes stored data; cleared only by the save sequence.
inline std::uint16_t ChangeFlag = 0;

int SaveSequence();
int WriteDataFile();
void StampHeader();

}  // namespace ov
