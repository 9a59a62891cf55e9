#pragma once

#include "foundation/mem.h"
#include "foundation/record.h"
#include "foundation/types.h"

// Chains: doubly linked lists of small local blocks, opened by a head link whose `previous`
// is null. A link is {previous, next, item} (6 bytes) or {previous, next, item, extra} (8).
namespace ov {

inline constexpr std::size_t kShortLink = 6;
inline constexpr std::size_t kLongLink = 8;

inline LocalRef LinkPrevious(LocalRef link) {
    return ReadWord(LocalBytes(link), 0);
}
inline LocalRef LinkNext(LocalRef link) {
    return ReadWord(LocalBytes(link), 2);
}
inline std::uint16_t LinkItem(LocalRef link) {
    return ReadWord(LocalBytes(link), 4);
}
inline std::uint16_t LinkExtra(LocalRef link) {
    return ReadWord(LocalBytes(link), 6);
}
inline void SetLinkPrevious(LocalRef link, LocalRef previous) {
    WriteWord(LocalBytes(link), 0, previous);
}
inline void SetLinkNext(LocalRef link, LocalRef next) {
    WriteWord(LocalBytes(link), 2, next);
}
inline void SetLinkItem(LocalRef link, std::uint16_t item) {
    WriteWord(LocalBytes(link), 4, item);
}
inline void SetLinkExtra(LocalRef link, std::uint16_t extra) {
    WriteWord(LocalBytes(link), 6, extra);
}

LocalRef CreateChain(Status& status);
int InsertLinkAfter(LocalRef newLink, LocalRef existing);
int UnlinkLink(LocalRef link);
int SwapWithNextLink(LocalRef first, LocalRef second);
LocalRef FindChainHead(LocalRef link);
unsigned CountLinks(LocalRef link);
int FreeChainLinks(LocalRef link);
bool ValidateChain(LocalRef head);

}  // namespace ov
