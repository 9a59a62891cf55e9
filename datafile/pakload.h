#pragma once

#include <functional>
#include <optional>
#include <string>

#include "foundation/types.h"

// Loading TIMEDATA.PAK (or SAMPLE.PAK on a first run) into the store.
namespace ov {

// Finds a file by its DOS-style name the way the platform's file open searches; the full path,
// or nothing.
using FileLocator = std::function<std::optional<std::string>(const std::string& name)>;

// 1 after a load that reached its end; 0 otherwise and after a failed save.
inline int LoadedFlag = 0;
// The full path of the data file as found at load; the writer writes there.
inline std::string DataFilePath;

int LoadDataFile(Status& status, const FileLocator& locate);
Handle FindTaskById(std::uint16_t id);

}  // namespace ov
