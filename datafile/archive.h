#pragma once

// The completion archive's pass over the store, run by the save sequence before the write.
namespace ov {

// Moves completed days into the monthly archive files. The completion archive fills this in;
// until then it leaves the store as it is. Returns 1.
int ArchivePass();

}  // namespace ov
