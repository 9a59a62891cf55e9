#pragma once

#include <string>
#include <vector>

namespace ov::test {

// Walks every chain of the store and describes each broken invariant; empty when the store is
// sound. Changes nothing (records are locked only to be read and unlocked at once).
std::vector<std::string> CheckStore();

}  // namespace ov::test
