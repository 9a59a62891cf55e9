#include "foundation/util.h"

#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"

namespace ov {

std::uint8_t* LockRecord(Handle record) {
    return detail::LockRecordChecked(record);
}

int UnlockRecord(Handle record) {
    detail::UnlockRecordChecked(record);
    return 0;
}

std::uint8_t* LockRule(Handle rule) {
    if (rule == 0) InternalError(modules::kBeta, 237);
    std::uint8_t* bytes = GlobalLock(rule);
    if (bytes == nullptr) InternalError(modules::kBeta, 241);
    return bytes;
}

int UnlockRule(Handle rule) {
    if (rule == 0) InternalError(modules::kBeta, 267);
    if (GlobalUnlock(rule) != 0) InternalError(modules::kBeta, 271);
    return 0;
}

// On this platform the separator is the slash; the stored paths are the ones the file search
// reported, so a backslash is an ordinary character of a name.
int DirectoryOfPath(std::string& path) {
    std::size_t last = path.rfind('/');
    if (last == std::string::npos) return 0;
    path.resize(last + 1);
    return 1;
}

}  // namespace ov
