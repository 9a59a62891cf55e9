/*
 * Carries out the page commands on the index and the title list together, using one position for
 * both. Adding and retitling fill currentEntry first and then let PlaceCurrentEntry file it;
 * deleting loads another page or leaves a blank one.
 */
#include "notebook/pagecmds.h"

#include <string>

#include "notebook/messages.h"
#include "notebook/pages.h"
#include "notebook/program.h"
#include "notebook/textdlg.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/listbox.h"
#include "wsys/paint.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

// Puts the current entry into the index at its place and its title into the list there.
void PlaceCurrentEntry() {
    Notebook& book = Book();
    book.currentIndex = book.InsertIndexEntry();
    wsys::ListInsertString(Program().TitleList, book.currentIndex, TitleOf(book.currentEntry));
    wsys::ListSetSelection(Program().TitleList, book.currentIndex);
    UpdatePageScroll();
}

}  // namespace

void AddPage() {
    Notebook& book = Book();
    if (TitleOf(book.currentEntry).empty()) {
        RetitlePage();
        if (TitleOf(book.currentEntry).empty()) return;
    }
    std::optional<std::string> title = RunTextDialog(kNewTitleDialog, "");
    if (!title) return;
    // Room is made before the current page is committed and cleared, so InsertIndexEntry need not
    // grow the index after that. 1260 entries take 65520 bytes and fit; 1261 would take 65572 and
    // throw.
    const std::uint32_t count = book.index.Count() + 1u;
    if (!IndexFits(count) || (book.index.Capacity() < count && !book.index.Reserve(count)))
        throw NotebookOutOfMemory{};
    if (CommitPage(book.currentIndex) == 0) return;
    ClearPage();
    SetTitle(book.currentEntry, *title);
    SetPageFlags(book.currentEntry, kEntryNew | kEntryChanged);
    PlaceCurrentEntry();
    wsys::SetFocus(Program().MainWindow);
    wsys::SetFocus(Program().PageWindow);
}

void RetitlePage() {
    Notebook& book = Book();
    std::optional<std::string> title =
        RunTextDialog(kTitleDialog, std::string(TitleOf(book.currentEntry)));
    if (!title) return;
    SetTitle(book.currentEntry, *title);
    // The old entry goes first, so the new place is counted without it: in A, B, C, retitling B to
    // D leaves A, C and gives position 2.
    wsys::ListDeleteString(Program().TitleList, book.currentIndex);
    book.RemoveIndexEntry(book.currentIndex);
    PlaceCurrentEntry();
    book.modified = true;
}

void DeletePage() {
    Notebook& book = Book();
    if (AskNotebookQuestion(kDeletePageQuestion, TitleOf(book.currentEntry),
                            ov::BoxButtons::OkCancel, 2, kWarningCaption) != ov::BoxAnswer::Ok) {
        wsys::ListSetSelection(Program().TitleList, book.currentIndex);
        return;
    }
    wsys::ListDeleteString(Program().TitleList, book.currentIndex);
    book.picture.image.Release();
    if (book.index.Count() > 1) {
        book.RemoveIndexEntry(book.currentIndex);
        // After the removal the same number means the following page. Deleting position 2 of three
        // pages leaves a count of 2, so the first page is shown instead.
        if (book.currentIndex == book.index.Count()) book.currentIndex = 0;
        UpdatePageScroll();
        LoadPage(book.currentIndex);
        book.index.Reserve(book.index.Count());
    } else {
        ClearPage();
        // The index keeps at least one entry, so the blank page overwrites entry 0 where it
        // stands.
        book.index.Set(0, book.currentEntry);
    }
    book.modified = true;
    wsys::InvalidateWindow(Program().MainWindow, true);
    wsys::ListSetSelection(Program().TitleList, book.currentIndex);
}

}  // namespace ovnb
