#pragma once

#include <string_view>

// The command line with which the scheduler starts the notebook. The notebook refuses to run
// without it, so that it is only ever opened from the scheduler's menu.
namespace ov {

inline constexpr std::string_view kNotebookStartToken = "Vn7qQz";

}  // namespace ov
