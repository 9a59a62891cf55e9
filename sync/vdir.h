#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The calendar folder (a vdir): one calendar object a file, each file "<name>.ics". Which
// object a file holds is read from its content, never from its name: the names another
// program gives are its own.
namespace ov {

// A file of the folder. Its content is kept when the file is new or changed since the last
// sync.
struct VdirFile {
    std::string name;
    std::uint64_t hash = 0;  // of its content
    std::string uid;
    std::optional<std::string> content;
};

struct VdirScan {
    std::vector<VdirFile> files;
    std::vector<std::string> notes;      // files left alone, and why
    std::optional<std::string> problem;  // the folder cannot be read
};

// The largest file of the folder that a sync reads.
inline constexpr std::size_t kMaxObjectFileBytes = 1u << 20;

// The UID of a file the last sync saw with this content, if any.
using KnownUid =
    std::function<std::optional<std::string>(const std::string& name, std::uint64_t hash)>;

// The folder's plain .ics files with the UIDs of what they hold (made first when missing).
VdirScan ScanVdir(const std::string& folder, const KnownUid& known);

// A file's content, read again; nothing when it cannot be read.
std::optional<std::string> ReadVdirFile(const std::string& folder, const std::string& name);

// The name a new object's file gets: its UID when that makes a plain name, else one made from it.
std::string FileNameForUid(const std::string& uid);

// Writing and removing a file (private to the user, as the folder's other files are), and
// keeping a copy in the folder's "conflicts" folder, which the sync command does not carry;
// nothing, or why not. The writes are flushed to the disk together (FlushVdir).
std::optional<std::string> WriteVdirFile(const std::string& folder, const std::string& name,
                                         const std::string& text);
std::optional<std::string> RemoveVdirFile(const std::string& folder, const std::string& name);
std::optional<std::string> KeepConflictCopy(const std::string& folder, const std::string& name,
                                            const std::string& text);
bool FlushVdir(const std::string& folder);

}  // namespace ov
