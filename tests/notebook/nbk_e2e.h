#pragma once

#include <string>
#include <vector>

#include "tests/support/driver.h"

// Reading what the notebook printed under the automation driver.
namespace ovnb::test {

using ov::test::DriverRun;
using ov::test::Has;
using ov::test::SchedulerSandbox;

// The last dump line of the window of that class.
std::string LastWindow(const DriverRun& run, const std::string& className);
// The rows of a window's dump line: the texts of each row's runs joined, inverted ones in [].
std::vector<std::string> Rows(const std::string& windowLine);
// The number after `"key": ` in a line (the first one), or -1.
int NumberAfter(const std::string& line, const std::string& key);
// The rectangle of a window's dump line: left, top, right, bottom.
std::vector<int> RectOf(const std::string& windowLine);

}  // namespace ovnb::test
