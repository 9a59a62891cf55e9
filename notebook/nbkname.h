#pragma once

#include <optional>
#include <string>
#include <string_view>

// Names of notebook files. The user types and sees names in the program's character set
// (Windows-1252); the file system holds them in UTF-8. The directory separator is '/'.
namespace ovnb {

// "*." and the default extension, "NBK".
std::string DefaultSpec();

// The name with "." and the default extension appended when its last component has no ".",
// and that component upper-cased (the directories keep their case: they are found by it).
std::string CompleteNotebookName(std::string_view name);

enum class SpecMode { Wildcard, Plain };
// A name typed into the open dialog, completed: ".." and a name ending in '/' get the default
// spec. In wildcard mode a last component without '*' or '?' is taken as a directory and gets
// "/" and the default spec; in plain mode one without '.' gets "." and the default extension.
std::string AddDefaultSpec(std::string_view name, SpecMode mode);
bool HasWildcard(std::string_view name);

// The full path in the file system of a typed name (relative names from the current
// directory), or nothing when it is not a valid file name.
std::optional<std::string> ParseFileName(std::string_view name);
// The part of a path after its last '/'.
std::string_view FileNamePart(std::string_view path);
// A path of the file system as the program shows it.
std::string ShownName(std::string_view path);

// The existing file a path names, its last component matched ignoring case (its own spelling
// first); nothing when there is none.
std::optional<std::string> FindExisting(const std::string& path);

}  // namespace ovnb
