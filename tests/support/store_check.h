#pragma once

#include <string>
#include <vector>

namespace ov::test {

// What a day from today on must hold of its tasks' occurrences.
enum class Occurrences {
    OnTheirDays,     // each occurrence lies on a day its rule gives and leaves to it
    AllTheRulesGive  // and each one the rules give there is present (stores the program made)
};

// Walks every chain of the store and describes each broken invariant; empty when the store is
// sound. Changes nothing (records are locked only to be read and unlocked at once).
std::vector<std::string> CheckStore(Occurrences occurrences = Occurrences::OnTheirDays);

}  // namespace ov::test
