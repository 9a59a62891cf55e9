/*
 * Keeps doubly linked chains of local memory blocks, named by LocalRef. A link holds the previous
 * link in the word at byte 0 and the next in the word at byte 2, with 0 at either end. Links are
 * inserted after an existing one, and unlinking or swapping requires a previous link, so the head
 * made by CreateChain stays in front. Broken preconditions go to InternalError.
 */
#include "foundation/link.h"

#include "foundation/mem.h"
#include "foundation/modules.h"
#include "foundation/report.h"

namespace ov {
LocalRef CreateChain(Status& status) {
    LocalRef head = AllocLocal(status, kShortLink);
    if (status != 0) {
        ShowNoMemory("Unable to create new chain");
        return 0;
    }
    return head;
}

int InsertLinkAfter(LocalRef newLink, LocalRef existing) {
    if (newLink == 0) InternalError(modules::kLink, 71);
    if (existing == 0) InternalError(modules::kLink, 74);
    // Each link's bytes are looked up once: the loader links every block it makes.
    std::uint8_t* inserted = LocalBytes(newLink);
    // Both pointers are still used after SetLinkPrevious below, so that call must not move the
    // blocks.
    std::uint8_t* before = LocalBytes(existing);
    // Read before the word is overwritten with the new link, or the rest of the chain would be
    // lost.
    LocalRef following = ReadWord(before, 2);
    if (following != 0) SetLinkPrevious(following, newLink);
    WriteWord(inserted, 2, following);
    WriteWord(before, 2, newLink);
    WriteWord(inserted, 0, existing);
    return 1;
}

// Detaches the link without freeing it or clearing its own two words; the block is still the
// caller's to free.
int UnlinkLink(LocalRef link) {
    if (link == 0) InternalError(modules::kLink, 120);
    LocalRef previous = LinkPrevious(link);
    if (previous == 0) InternalError(modules::kLink, 123);
    LocalRef next = LinkNext(link);
    if (next == 0) {
        SetLinkNext(previous, 0);
        return 1;
    }
    if (LocalBytes(previous) == nullptr || LocalBytes(next) == nullptr)
        InternalError(modules::kLink, 138);
    SetLinkPrevious(next, previous);
    SetLinkNext(previous, next);
    return 1;
}

int SwapWithNextLink(LocalRef first, LocalRef second) {
    if (first == 0) InternalError(modules::kTask, 337);
    if (second == 0) InternalError(modules::kTask, 339);
    if (LinkPrevious(first) == 0) InternalError(modules::kTask, 341);
    if (LinkNext(first) != second || LinkPrevious(second) != first)
        InternalError(modules::kTask, 343);
    // Both neighbours are fetched before any word changes, since these two fields are overwritten
    // below. The order before, first, second, after becomes before, second, first, after.
    LocalRef before = LinkPrevious(first);
    LocalRef after = LinkNext(second);
    SetLinkNext(before, second);
    if (after != 0) SetLinkPrevious(after, first);
    SetLinkNext(first, after);
    SetLinkPrevious(second, before);
    SetLinkPrevious(first, second);
    SetLinkNext(second, first);
    return 1;
}

LocalRef FindChainHead(LocalRef link) {
    if (link == 0) InternalError(modules::kLink, 53);
    while (LinkPrevious(link) != 0)
        link = LinkPrevious(link);
    return link;
}

// Counts from the given link to the end, so starting at the head includes the head; 0 gives 0.
unsigned CountLinks(LocalRef link) {
    unsigned count = 0;
    for (; link != 0; link = LinkNext(link))
        ++count;
    return count;
}

int FreeChainLinks(LocalRef link) {
    if (link == 0) InternalError(modules::kLink, 36);
    while (LinkNext(link) != 0) {
        // Steps to the next link before freeing this one, whose words may not be read afterwards.
        // Links ahead of the starting one are not freed, so a whole chain is freed from its head.
        LocalRef left = link;
        link = LinkNext(link);
        FreeLocal(left);
    }
    FreeLocal(link);
    return 1;
}

// Walks forward to the tail and then back. Ending anywhere but at `head` means that a previous
// word disagrees with the forward path or that `head` was not the first link.
bool ValidateChain(LocalRef head) {
    if (head == 0) return false;
    LocalRef link = head;
    while (LinkNext(link) != 0)
        link = LinkNext(link);
    while (LinkPrevious(link) != 0)
        link = LinkPrevious(link);
    return link == head;
}

}  // namespace ov
