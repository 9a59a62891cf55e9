/*
 * Chooses names for recovery files and finds the files that bear such names. NewRecoveryPath
 * builds a name from the notebook's stem, the mark and a number, and RecoveryFiles lists what
 * IsRecoveryName accepts, so the two must keep to the same pattern. Nothing is created here: a
 * path returned is free only at the moment of the check.
 */
#include "notebook/recovery.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "foundation/filesearch.h"
#include "notebook/nbkname.h"

namespace ovnb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = "-RECOVERED";
constexpr std::string_view kExtension = ".NBK";
constexpr int kMostRecoveries = 999;

std::string Upper(std::string text) {
    // The cast matters because toupper is undefined for negative char values other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// NAME-RECOVERED.NBK or NAME-RECOVEREDn.NBK, n from 2 on.
bool IsRecoveryName(const std::string& name) {
    if (!name.ends_with(kExtension)) return false;
    const std::string_view rest(name.data(), name.size() - kExtension.size());
    const std::size_t mark = rest.rfind(kMark);
    // A mark at the very start would leave no stem, so such a name is refused.
    if (mark == std::string_view::npos || mark == 0) return false;
    const std::string_view number = rest.substr(mark + kMark.size());
    // No digits pass as well, since all_of holds for an empty range; A-RECOVERED12.NBK leaves
    // "12".
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "FIRST" for FIRST.NBK and for its recovery file FIRST-RECOVERED.NBK, "UNTITLED" for a
// notebook without a file.
std::string StemOf(const std::string& notebookName) {
    const std::string name(FileNamePart(notebookName));
    if (name.empty()) return "UNTITLED";
    // Cutting at the mark keeps names from growing: FIRST-RECOVERED2.NBK gives FIRST again, not a
    // second mark.
    if (IsRecoveryName(name)) return name.substr(0, name.rfind(kMark));
    // Without a dot, rfind gives npos and min takes the whole name; notes.v2.nbk becomes NOTES.V2.
    return Upper(name.substr(0, std::min(name.rfind('.'), name.size())));
}

}  // namespace

std::string NewRecoveryPath(const std::string& directory, const std::string& notebookName) {
    const std::string stem = StemOf(notebookName) + std::string(kMark);
    for (int n = 1; n <= kMostRecoveries; ++n) {
        const std::string number = n == 1 ? "" : std::to_string(n);
        std::string path = ov::PathInDirectory(directory, stem + number + std::string(kExtension));
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // a name in use.
        if (!fs::exists(fs::symlink_status(path, error))) return path;
    }
    // An empty path tells the caller that all the numbers are taken.
    return {};
}

std::vector<std::string> RecoveryFiles(const std::string& directory) {
    std::vector<std::string> files;
    std::error_code error;
    // A directory that cannot be opened gives an empty list, because the error code form of the
    // iterator then starts at its end.
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        if (entry.is_regular_file(error) && IsRecoveryName(entry.path().filename().string()))
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified. Sorting is by characters, so the file numbered 10 comes
    // before the one numbered 2.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace ovnb
