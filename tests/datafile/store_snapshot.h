#pragma once

#include <string>

// The whole store as text: every field of every record, the chains in order, tasks named by
// their position in the task chain (so two stores with renumbered tasks compare equal).
// Also checks the links between records that the loader builds and fails the test on a break.
namespace ov::test {

std::string DescribeStore();

}  // namespace ov::test
