/*
 * Refills the reader's window from its file: bytes not yet taken move to the front, and new ones
 * are read in behind them as far as the window and the limit allow.
 */
#include "datafile/bytereader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ov {
namespace {

// Far more than any record or the header, which is the largest thing taken at once.
constexpr std::size_t kWindowBytes = 32 * 1024;

}  // namespace

ByteReader::ByteReader(int file, std::size_t limit, ReadFailure failed)
    : file_(file), unread_(limit), failed_(failed), window_(new std::uint8_t[kWindowBytes]) {
    next_ = end_ = window_.get();
}

bool ByteReader::Refill(std::size_t count) {
    // A reader over memory has no file and stops here, with its cursor unmoved.
    if (file_ < 0 || count > kWindowBytes) return false;
    std::uint8_t* window = window_.get();
    const std::size_t kept = Buffered();
    // The kept bytes may overlap their new place, which memcpy would not allow.
    std::memmove(window, next_, kept);
    next_ = window;
    end_ = window + kept;
    while (Buffered() < count && unread_ > 0) {
        const std::size_t room = std::min(kWindowBytes - Buffered(), unread_);
        ssize_t got = read(file_, window + Buffered(), room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed_(errno);
        if (got <= 0) break;
        end_ += got;
        unread_ -= static_cast<std::size_t>(got);
    }
    return Buffered() >= count;
}

}  // namespace ov
