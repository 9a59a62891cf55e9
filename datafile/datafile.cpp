#include "datafile/datafile.h"

#include <filesystem>

#include "datafile/datanames.h"
#include "foundation/atomicfile.h"
#include "foundation/filesearch.h"
#include "foundation/util.h"

namespace ov {
namespace {

// The file itself, also when links lead to it (a link to a missing file names where it is to
// be), named from the root without links, so that the same file always has the same name.
std::string FileBehindLinks(const std::string& path) {
    const std::string target = LinkTarget(path);
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(target, error);
    return error ? target : real.string();
}

}  // namespace

DataFile::DataFile(const std::string& path) : path_(FileBehindLinks(path)) {}

std::string DataFile::Directory() const {
    std::string directory = path_;
    if (DirectoryOfPath(directory) == 0) directory.clear();
    return directory;
}

std::string DataFile::Beside(std::string_view name) const {
    return Directory() + std::string(name);
}

std::string DataFile::BackupPath() const {
    return Beside(kBackupFileName);
}

DataFile LocateDataFile(const FileLocator& locate) {
    const std::string name(kDataFileName);
    return DataFile(locate.find(name).value_or(PathInDirectory(locate.homeDirectory, name)));
}

}  // namespace ov
