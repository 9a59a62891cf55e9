/*
 * Turns names as the user types them into file system paths, and paths back into names to show.
 * Completing a name works on its text alone; ParseFileName then converts it to UTF-8, checks it
 * and makes it absolute, and FindExisting looks in the directory for a file whose name differs at
 * most in case. Directory and last component are split at the last '/', and only the last
 * component gets an extension, changes case or is matched without regard to it.
 */
#include "notebook/nbkname.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "foundation/charset.h"
#include "foundation/filesearch.h"
#include "notebook/ansi.h"
#include "resources/nb_strings.h"

namespace ovnb {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxComponent = NAME_MAX;

std::size_t LastComponentStart(std::string_view name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string DefaultExtension() {
    return std::string(NotebookString(kDefaultExtensionText));
}

// A file name with a base name: "sub/" completed is "sub/.NBK", which names no notebook.
bool IsValidComponent(std::string_view component) {
    // The leading dot also rules out "." and "..". The size is in bytes of UTF-8, where an
    // accented letter takes two.
    return !component.empty() && component.front() != '.' && component.size() <= kMaxComponent;
}

}  // namespace

std::string DefaultSpec() {
    return "*." + DefaultExtension();
}

std::string CompleteNotebookName(std::string_view name) {
    const std::size_t start = LastComponentStart(name);
    std::string completed(name.substr(0, start));
    std::string last(name.substr(start));
    // Any dot counts as an extension: "sub/plan" becomes "sub/PLAN.NBK", while "sub/plan.txt"
    // becomes "sub/PLAN.TXT".
    if (last.find('.') == std::string::npos) last += "." + DefaultExtension();
    return completed + AnsiUpper(last);
}

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string AddDefaultSpec(std::string_view name, SpecMode mode) {
    std::string result(name);
    // Tested first, because the dots in ".." would pass for an extension in plain mode.
    if (name == "..") return result + "/" + DefaultSpec();
    if (!name.empty() && name.back() == '/') return result + DefaultSpec();
    std::string_view last = name.substr(LastComponentStart(name));
    if (mode == SpecMode::Wildcard) {
        if (!HasWildcard(last)) result += "/" + DefaultSpec();
    } else if (last.find('.') == std::string_view::npos) {
        result += "." + DefaultExtension();
    }
    return result;
}

std::optional<std::string> ParseFileName(std::string_view name) {
    // Refuses control characters. Without the cast, accented letters would be negative where char
    // is signed, and be refused too.
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 32; })) {
        return std::nullopt;
    }
    std::string path = ov::Windows1252ToUtf8(name);
    if (!IsValidComponent(FileNamePart(path)) || path.size() >= PATH_MAX) return std::nullopt;
    std::error_code error;
    fs::path full = fs::absolute(fs::path(path), error);
    if (error) return std::nullopt;
    // Resolves "." and ".." by the text alone, without following symbolic links; the file need not
    // exist.
    return full.lexically_normal().string();
}

std::string_view FileNamePart(std::string_view path) {
    return path.substr(LastComponentStart(path));
}

std::string ShownName(std::string_view path) {
    return ov::Utf8ToWindows1252(path);
}

std::optional<std::string> FindExisting(const std::string& path) {
    const std::size_t start = LastComponentStart(path);
    std::string directory = start == 0 ? "." : path.substr(0, start);
    if (std::optional<std::string> found = ov::FindInDirectory(directory, path.substr(start)))
        return found;
    // The accented letters have a case too: CAFÉ.NBK is the file Café.nbk.
    const std::string sought = AnsiUpper(ov::Utf8ToWindows1252(path.substr(start)));
    std::optional<std::string> found;
    std::error_code error;
    // A directory that cannot be opened gives an empty loop, and so no file.
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        const std::string shown = ov::Utf8ToWindows1252(name);
        // A name with characters outside Windows-1252 does not survive the way there and back; it
        // is passed over, so that its converted form cannot match another name.
        if (ov::Windows1252ToUtf8(shown) != name || AnsiUpper(shown) != sought) continue;
        if (!entry.is_regular_file(error)) continue;
        std::string candidate = entry.path().lexically_normal().string();
        // Several files may differ only in case; the path that sorts first wins, whatever order
        // the directory lists them in.
        if (!found || candidate < *found) found = std::move(candidate);
    }
    return found;
}

}  // namespace ovnb
