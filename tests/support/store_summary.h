#pragma once

#include <string>

// What the user stored, as text, to tell whether a command changed it: every day with
// something of its own (its entries' titles, flags, times and begins in order, its change
// count), every task with its flags and exception days, the activity list and the defaults.
// Days that hold nothing but generated occurrences are left out: any paint makes and drops
// those. The handles and the places of blocks are not part of it.
namespace ov::test {

std::string StoreSummary();

}  // namespace ov::test
