#pragma once

#include "foundation/types.h"

// Chains: doubly linked lists of small local blocks, opened by a head link whose `previous`
// is null. A link is {previous, next, item} (6 bytes) or {previous, next, item, extra} (8).
namespace ov {

inline constexpr std::size_t kShortLink = 6;
inline constexpr std::size_t kLongLink = 8;

LocalRef LinkPrevious(LocalRef link);
LocalRef LinkNext(LocalRef link);
std::uint16_t LinkItem(LocalRef link);
std::uint16_t LinkExtra(LocalRef link);
void SetLinkPrevious(LocalRef link, LocalRef previous);
void SetLinkNext(LocalRef link, LocalRef next);
void SetLinkItem(LocalRef link, std::uint16_t item);
void SetLinkExtra(LocalRef link, std::uint16_t extra);

LocalRef CreateChain(Status& status);
int InsertLinkAfter(LocalRef newLink, LocalRef existing);
int UnlinkLink(LocalRef link);
int SwapWithNextLink(LocalRef first, LocalRef second);
LocalRef FindChainHead(LocalRef link);
unsigned CountLinks(LocalRef link);
int FreeChainLinks(LocalRef link);
int ValidateChain(LocalRef head);

}  // namespace ov
