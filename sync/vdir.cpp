/*
 * Reads, writes and removes the object files of a calendar folder. A scan lists the names, reads
 * and hashes each file, and asks the caller's lookup for the UID; only when that has no answer is
 * the content parsed. A failure comes back as text: a problem with the whole folder ends the scan
 * with no files, while trouble with one file adds at most a note and the scan goes on. Nothing is
 * remembered between calls, so the folder is passed each time, and a run of writes ends with
 * FlushVdir.
 */
#include "sync/vdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "foundation/atomicfile.h"
#include "foundation/charset.h"
#include "foundation/filedescriptor.h"
#include "foundation/fnv.h"
#include "icalendar/icsimport.h"

namespace ov {
namespace {

constexpr const char* kExtension = ".ics";
constexpr const char* kConflicts = "conflicts";
// In bytes. A conflict copy adds 21 more ("-", 16 hex digits, ".ics"), so the longest plain UID
// gives 221, within the 255 that Linux file systems commonly allow a name.
constexpr std::size_t kMaxPlainName = 200;

std::string Within(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Makes the folder and those above it that are missing, private to the user.
std::optional<std::string> MakeFolder(const std::string& folder) {
    // The search starts at 1 to pass over the root's slash: "/a/b" makes "/a", then, with no slash
    // left, "/a/b" itself.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // EEXIST is the usual case for the folders above. A plain file of that name gives it too;
        // ScanVdir then reports the failing opendir.
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "the folder " + PrintableText(part) + " cannot be made: " + std::strerror(errno);
        if (slash == std::string::npos) return std::nullopt;
    }
}

// The content of a plain file of at most the bounds, read without following a link.
std::optional<std::string> ReadPlainFile(const std::string& path, std::string& why) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, before fstat can tell
    // what it is. A link, folder or pipe returns with `why` empty, which ScanVdir passes over
    // without a note.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    if (static_cast<std::size_t>(status.st_size) > kMaxObjectFileBytes) {
        why = "it is larger than 1 MiB";
        return std::nullopt;
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t count = read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (count == 0) return content;
        content.append(buffer, static_cast<std::size_t>(count));
        // Checked again because the file can grow after fstat. Exactly 1048576 bytes still pass,
        // as in the check above.
        if (content.size() > kMaxObjectFileBytes) {
            why = "it is larger than 1 MiB";
            return std::nullopt;
        }
    }
}

}  // namespace

VdirScan ScanVdir(const std::string& folder, const KnownUid& known) {
    VdirScan scan;
    if (std::optional<std::string> problem = MakeFolder(folder)) {
        scan.problem = problem;
        return scan;
    }
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        scan.problem =
            "the folder " + PrintableText(folder) + " cannot be read: " + std::strerror(errno);
        return scan;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.size() > std::strlen(kExtension) && name.ends_with(kExtension) &&
            !name.starts_with('.'))
            names.push_back(name);
    }
    closedir(directory);
    // readdir promises no order; sorting gives files and notes the same order at every scan.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string why;
        std::optional<std::string> content = ReadPlainFile(Within(folder, name), why);
        if (!content) {
            if (!why.empty()) scan.notes.push_back(PrintableText(name) + " was left alone: " + why);
            continue;
        }
        VdirFile file{name, Fnv1aOf(*content), {}, {}};
        // The lookup gets the hash as well as the name, so an edited file can be told from the one
        // seen before. On a match `content` stays empty, and a caller that needs the text uses
        // ReadVdirFile.
        if (std::optional<std::string> uid = known(name, file.hash)) {
            file.uid = std::move(*uid);
        } else {
            file.uid = UidOfObjectFile(*content);
            file.content = std::move(content);
        }
        if (file.uid.empty()) {
            scan.notes.push_back(PrintableText(name) +
                                 " was left alone: it holds no calendar object with a UID");
            continue;
        }
        scan.files.push_back(std::move(file));
    }
    return scan;
}

std::optional<std::string> ReadVdirFile(const std::string& folder, const std::string& name) {
    std::string why;
    return ReadPlainFile(Within(folder, name), why);
}

std::string FileNameForUid(const std::string& uid) {
    // A slash would point into another folder, and ScanVdir skips names that begin with a dot. A
    // UID such as "a/b" therefore gets the 16 hex digits of its hash as its name.
    const bool plain = !uid.empty() && uid.size() <= kMaxPlainName && uid[0] != '.' &&
                       std::all_of(uid.begin(), uid.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' ||
                                  c == '+' || c == '@';
                       });
    if (plain) return uid + kExtension;
    char name[32];
    std::snprintf(name, sizeof name, "%016" PRIx64 "%s", Fnv1aOf(uid), kExtension);
    return name;
}

std::optional<std::string> WriteVdirFile(const std::string& folder, const std::string& name,
                                         const std::string& text) {
    FileReplacement target;
    target.path = Within(folder, name);
    target.newFileMode = 0600;
    target.flush = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (std::optional<ReplaceFailure> failure = ReplaceFile(target, {bytes, text.size()}))
        return DescribeFailure(*failure);
    return std::nullopt;
}

std::optional<std::string> RemoveVdirFile(const std::string& folder, const std::string& name) {
    if (RemoveFile(Within(folder, name))) return std::nullopt;
    return PrintableText(name) + " cannot be removed: " + std::strerror(errno);
}

std::optional<std::string> KeepConflictCopy(const std::string& folder, const std::string& name,
                                            const std::string& text) {
    const std::string conflicts = Within(folder, kConflicts);
    if (std::optional<std::string> problem = MakeFolder(conflicts)) return problem;
    // Named by the content: the same copy kept twice (a sync interrupted) is one file.
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%016" PRIx64 "%s", Fnv1aOf(text), kExtension);
    // Cuts four characters unchecked, so `name` must end in ".ics", as those from ScanVdir and
    // FileNameForUid do: "a.ics" becomes "a-", the hash and ".ics".
    const std::string base = name.substr(0, name.size() - std::strlen(kExtension));
    return WriteVdirFile(conflicts, base + suffix, text);
}

bool FlushVdir(const std::string& folder) {
    return FlushFileSystemOf(folder);
}

}  // namespace ov
