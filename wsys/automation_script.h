#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "foundation/clock.h"
#include "foundation/ui.h"
#include "wsys/detail.h"
#include "wsys/scrollbar.h"

// The automation driver's script: reading it, and the words of its lines.
namespace wsys::automation {

// The script's lines (at most 1 MiB of it, each line cut at 4096 characters), or nothing with
// the reason why it cannot be read.
std::optional<std::deque<std::string>> ReadScript(const std::string& path, std::string& problem);
bool IsBlankOrComment(const std::string& line);
// The line's first word and the rest after the blanks that follow it.
std::pair<std::string, std::string> SplitCommand(const std::string& line);

// "YYYY-MM-DD HH:MM[:SS[.hh]]"
std::optional<ov::LocalTime> ParseTime(const std::string& text);
// The whole text as a decimal number.
std::optional<int> ParseNumber(const std::string& text);
// "ok", "cancel", "yes", "no"
std::optional<ov::BoxAnswer> ParseAnswer(const std::string& name);
// "down", "up", "move", "doubleclick"
std::optional<detail::MouseAction> ParseMouseAction(const std::string& name);
// "lineup", "linedown", "pageup", "pagedown", "drag"
std::optional<ScrollAction> ParseScrollAction(const std::string& name);

}  // namespace wsys::automation
