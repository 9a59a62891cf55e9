#pragma once

#include <functional>
#include <string>
#include <vector>

// Starting another program, detached from this one, and handing a link to the desktop.
namespace wsys {

// `program` is a path, or a name looked up on PATH. False when it could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);

// Hands the URL ("tel:5551234") to the program the desktop opens such links with; false when
// there is none to hand it to.
bool OpenUrl(const std::string& url);
// Tests and the automation driver take the URLs over instead: the listener's answer is the
// result.
void SetUrlListener(std::function<bool(const std::string& url)> listener);

}  // namespace wsys
