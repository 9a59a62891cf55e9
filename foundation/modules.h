#pragma once

#include <string_view>

// The module names that internal-error codes carry ("207-LINK123"), one constant per module.
// A check names the module whose code it reports, wherever the check sits.
namespace ov::modules {

inline constexpr std::string_view kActchain = "actchain";
inline constexpr std::string_view kArchive = "archive";
inline constexpr std::string_view kBeta = "beta";
inline constexpr std::string_view kBetasche = "betasche";
inline constexpr std::string_view kCmds = "cmds";
inline constexpr std::string_view kDef = "def";
inline constexpr std::string_view kDefok = "defok";
inline constexpr std::string_view kDlg = "dlg";
inline constexpr std::string_view kFace = "face";
inline constexpr std::string_view kLink = "link";
inline constexpr std::string_view kLoadpak2 = "loadpak2";
inline constexpr std::string_view kMem = "mem";
inline constexpr std::string_view kPaint = "paint";
inline constexpr std::string_view kPakload = "pakload";
inline constexpr std::string_view kPaksave = "paksave";
inline constexpr std::string_view kSched = "sched";
inline constexpr std::string_view kStorestate = "storestate";
inline constexpr std::string_view kTask = "task";
inline constexpr std::string_view kTerm = "term";
inline constexpr std::string_view kUtil = "util";
inline constexpr std::string_view kUtilacts = "utilacts";
inline constexpr std::string_view kWinds = "winds";
inline constexpr std::string_view kXlist = "xlist";

}  // namespace ov::modules
