/*
 * Opens a file and sorts out what cannot be read as a plain file within the limit, giving a
 * ReadProblem instead of bytes. ReadWholeFile builds on OpenForReading and passes its refusal on
 * unchanged.
 */
#include "datafile/filebuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ov {
namespace {

ReadProblem KindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return ReadProblem::Directory;
    return S_ISREG(info.st_mode) ? ReadProblem::None : ReadProblem::NotAFile;
}

}  // namespace

OpenedFile OpenForReading(const std::string& path, std::size_t limit) {
    OpenedFile opened;
    // Without blocking, so that a pipe of that name is refused instead of waited on.
    opened.file = FileDescriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (opened.file.get() < 0) {
        opened.problem = errno == ENOENT ? ReadProblem::Missing : ReadProblem::Unreadable;
        opened.error = errno;
    } else if (fstat(opened.file.get(), &info) != 0) {
        opened.problem = ReadProblem::Unreadable;
        opened.error = errno;
    } else {
        opened.problem = KindOf(info);
        // Tested for plain files only, so a directory or pipe keeps its own reason.
        if (opened.Read() && static_cast<std::size_t>(info.st_size) > limit)
            opened.problem = ReadProblem::TooLarge;
        opened.size = static_cast<std::size_t>(info.st_size);
    }
    // A refusal never carries a descriptor: `file` is -1 whenever a problem is set.
    if (!opened.Read()) opened.file = FileDescriptor(-1);
    return opened;
}

WholeFile ReadWholeFile(const std::string& path, std::size_t limit) {
    OpenedFile opened = OpenForReading(path, limit);
    WholeFile whole;
    whole.problem = opened.problem;
    whole.error = opened.error;
    if (!opened.Read()) return whole;
    // The size at opening bounds the read, so a file that grows meanwhile cannot exceed the limit.
    whole.bytes.resize(opened.size);
    std::size_t done = 0;
    while (done < whole.bytes.size()) {
        ssize_t got = read(opened.file.get(), whole.bytes.data() + done, whole.bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            whole.problem = ReadProblem::Unreadable;
            whole.error = errno;
            // Drops the part already read, so an error never comes with partial contents.
            whole.bytes.clear();
            return whole;
        }
        if (got == 0) break;  // the file shrank meanwhile: what was read is the file
        done += static_cast<std::size_t>(got);
    }
    whole.bytes.resize(done);
    return whole;
}

}  // namespace ov
