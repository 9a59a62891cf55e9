/*
 * Ties the data file's search and its lock to the window system library; claim and release pass
 * the file's directory, so two data files in one directory share one lock.
 */
#include "shell/schedulerfiles.h"

#include <unistd.h>

#include <string>

#include "wsys/filesearch.h"
#include "wsys/instance.h"

namespace ov {

FileLocator SchedulerFiles() {
    char directory[4096];
    std::string current = getcwd(directory, sizeof directory) != nullptr ? directory : ".";
    return FileLocator{[](const std::string& name) { return wsys::SearchFile(name); }, current};
}

bool ClaimDataFile(const DataFile& data) {
    return wsys::ClaimDataDirectory(data.Directory());
}

void ReleaseDataFile(const DataFile& data) {
    wsys::ReleaseDataDirectory(data.Directory());
}

}  // namespace ov
