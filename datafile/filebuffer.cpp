/*
 * Opens the path once, then checks kind and size and reads through that one descriptor, so what
 * was checked is what gets read. Each failure returns early with its reason and no bytes. The
 * descriptor belongs to a local object, so the early returns need no close of their own.
 */
#include "datafile/filebuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/filedescriptor.h"

namespace ov {
namespace {

WholeFile Problem(ReadProblem problem, int error = 0) {
    return WholeFile{problem, error, {}};
}

ReadProblem KindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return ReadProblem::Directory;
    return S_ISREG(info.st_mode) ? ReadProblem::None : ReadProblem::NotAFile;
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t limit) {
    // Without blocking, so that a pipe of that name is refused instead of waited on.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // Missing is kept apart because callers carry on without the file, while they give up on
    // Unreadable.
    if (file.get() < 0)
        return Problem(errno == ENOENT ? ReadProblem::Missing : ReadProblem::Unreadable, errno);
    struct stat info {};
    if (fstat(file.get(), &info) != 0) return Problem(ReadProblem::Unreadable, errno);
    if (ReadProblem kind = KindOf(info); kind != ReadProblem::None) return Problem(kind);
    // Checked before the resize, so the limit also bounds the memory taken.
    if (static_cast<std::size_t>(info.st_size) > limit) return Problem(ReadProblem::TooLarge);
    WholeFile whole;
    whole.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One read may deliver less than asked, so each turn continues at `done`.
    while (done < whole.bytes.size()) {
        ssize_t got = read(file.get(), whole.bytes.data() + done, whole.bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Problem(ReadProblem::Unreadable, errno);
        if (got == 0) break;  // the file shrank meanwhile: what was read is the file
        done += static_cast<std::size_t>(got);
    }
    whole.bytes.resize(done);
    return whole;
}

}  // namespace ov
