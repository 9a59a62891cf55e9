#pragma once

#include <string>
#include <string_view>

// The user's manual: web pages made from the manual pages, installed in the data directory's
// "manual" folder (share/orvandel/manual; beside the programs in the build tree), which Help
// opens in the desktop's browser or help viewer.
namespace wsys {

enum class ManualShown { Shown, Missing, NotOpened };

// The full path of a page of the manual ("ov.html").
std::string ManualPagePath(std::string_view page);
// Hands the page to the desktop as a file:// link (OpenUrl, so the driver sees it). Missing when
// the page is not there, NotOpened when the desktop has no program that takes it.
ManualShown ShowManualPage(std::string_view page);

}  // namespace wsys
