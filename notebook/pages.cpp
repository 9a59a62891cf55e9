/*
 * Moves the notebook from one page to another by storing the page being left and then loading the
 * next, in that order, since both steps work on the same currentEntry, picture and page window.
 * CommitPage takes the text out of the window and LoadPage puts the new text in; neither touches
 * currentIndex, which their callers set along with the scroll position and the selected title.
 * Where storing fails, the callers stay on the old page so that its changes are kept. Title lines
 * stand in index order, so a line number is also a page position.
 */
#include "notebook/pages.h"

#include <algorithm>
#include <cstring>

#include "notebook/ansi.h"
#include "notebook/messages.h"
#include "notebook/picture.h"
#include "notebook/program.h"
#include "resources/nb_strings.h"
#include "wsys/edit.h"
#include "wsys/listbox.h"
#include "wsys/paint.h"
#include "wsys/scrollbar.h"

namespace ovnb {
namespace {

// The view ends at the first zero byte, or at the block's end if there is none, and points into
// the block, so it must not outlive it.
std::string_view TextIn(const HeapBlock& buffer) {
    const char* text = reinterpret_cast<const char*>(buffer.data());
    return std::string_view(text, ::strnlen(text, buffer.size()));
}

void SelectTitleLine(std::uint16_t position) {
    wsys::ListSetSelection(Program().TitleList, position);
}

// Every title of the index as a line, the current page's selected.
void FillTitleLines() {
    const Notebook& book = Book();
    // Redrawing is off while the lines are replaced, so that the list is not drawn again for every
    // insertion.
    wsys::ListSetRedraw(Program().TitleList, false);
    wsys::ListResetContent(Program().TitleList);
    for (std::uint16_t i = 0; i < book.index.Count(); ++i)
        wsys::ListInsertString(Program().TitleList, i, TitleOf(book.index.At(i)));
    wsys::ListSetRedraw(Program().TitleList, true);
    SelectTitleLine(book.currentIndex);
}

}  // namespace

// A failure returns before the flags change and the picture is released, so the page can stay
// current. Success releases the picture even when nothing needed storing, so a caller that stays
// on this page has to load it again.
int CommitPage(std::uint16_t position) {
    Notebook& book = Book();
    const bool edited = wsys::EditGetModify(Program().PageWindow);
    const bool pageChanged = HasFlag(book.currentEntry, kEntryChanged);
    if (HasFlag(book.currentEntry, kEntryNew) || pageChanged || edited) {
        HeapBlock buffer(kTextBufferSize);
        if (!buffer) {
            ShowNotebookWarning(kNoMemoryNotesNotSaved);
            return 0;
        }
        std::string text = wsys::EditGetText(Program().PageWindow);
        // Text beyond kMaxPageText is cut. The zero written at length needs kTextBufferSize to be
        // larger than that limit.
        std::size_t length = std::min(text.size(), kMaxPageText);
        std::memcpy(buffer.data(), text.data(), length);
        buffer.data()[length] = 0;
        if (book.WritePageBody(book.currentEntry, book.picture, TextIn(buffer)) == 0) return 0;
        // An untouched new page is stored too, but that alone does not make the notebook modified.
        if (pageChanged || edited) book.modified = true;
        wsys::EditSetModify(Program().PageWindow, false);
        // This replaces the whole set of flags, dropping kEntryNew and kEntryChanged, and comes
        // before Set so that the index receives the updated entry.
        SetPageFlags(book.currentEntry, kEntryInTemp);
        book.index.Set(position, book.currentEntry);
    }
    book.picture.image.Release();
    return 1;
}

void LoadPage(std::uint16_t position) {
    Notebook& book = Book();
    HeapBlock buffer(kTextBufferSize);
    if (!buffer) return ShowNotebookWarning(kNoMemoryToReadPage);
    // The text is shown even after ReadPageBody fails, so the buffer starts as zeros and counts as
    // empty until something is read into it.
    std::memset(buffer.data(), 0, buffer.size());
    book.currentEntry = book.index.At(position);
    if (book.ReadPageBody(book.currentEntry, book.picture,
                          std::span(buffer.data(), buffer.size())) == 0) {
        ShowNotebookWarning(kNoMemoryToReadPicture);
    }
    wsys::EditSetText(Program().PageWindow, TextIn(buffer));
    ResetPictureFrame();
}

void ClearPage() {
    Notebook& book = Book();
    SetTitle(book.currentEntry, "");
    book.picture.image.Release();
    wsys::EditSetText(Program().PageWindow, "");
    // With kEntryNew set, the next CommitPage stores the page even if nothing is typed.
    SetPageFlags(book.currentEntry, kEntryNew);
    ResetPictureFrame();
}

void UpdatePageScroll() {
    // Scroll positions are page positions: five pages give the range 0 to 4.
    wsys::SetScrollRange(Program().MainWindow, 0, Book().index.Count() - 1);
    wsys::SetScrollPos(Program().MainWindow, Book().currentIndex);
}

// A scroll spans several calls. The first records startIndex; moves then change only currentIndex
// and the selected title, while the page window and currentEntry still hold the starting page. The
// end stores that page and loads the one reached: from 3, two LineDowns and an EndScroll commit at
// 3 and load 5, or return to 3 if storing fails.
int ScrollPages(wsys::ScrollCode code, int position) {
    Notebook& book = Book();
    const std::uint16_t count = book.index.Count();
    if (count <= 1) return 1;
    const std::uint16_t old = book.currentIndex;
    if (!Program().scroll.on) {
        Program().scroll.startIndex = old;
        Program().scroll.on = true;
    }
    switch (code) {
        case wsys::ScrollCode::LineUp:
            if (book.currentIndex > 0) --book.currentIndex;
            break;
        case wsys::ScrollCode::LineDown:
            if (book.currentIndex < count - 1) ++book.currentIndex;
            break;
        case wsys::ScrollCode::ThumbTrack:
            // With five pages, a position of 12 becomes 4 and a negative one becomes 0.
            book.currentIndex = static_cast<std::uint16_t>(std::clamp(position, 0, count - 1));
            break;
        case wsys::ScrollCode::ThumbPosition:
        // The position argument is not used here; the page reached by the earlier calls counts. An
        // EndScroll that follows ThumbPosition starts a new scroll whose start equals
        // currentIndex, so nothing is stored or loaded twice.
        case wsys::ScrollCode::EndScroll: {
            int result = 1;
            if (Program().scroll.startIndex != book.currentIndex) {
                if (CommitPage(Program().scroll.startIndex) != 0) {
                    LoadPage(book.currentIndex);
                } else {
                    book.currentIndex = Program().scroll.startIndex;
                    result = 0;
                }
                SelectTitleLine(book.currentIndex);
            }
            wsys::SetScrollPos(Program().MainWindow, book.currentIndex);
            Program().scroll.on = false;
            return result;
        }
        default:
            return 1;
    }
    if (book.currentIndex != old) {
        SelectTitleLine(book.currentIndex);
        // While the thumb is being dragged its position is left alone; it is set when the scroll
        // ends.
        if (code != wsys::ScrollCode::ThumbTrack)
            wsys::SetScrollPos(Program().MainWindow, book.currentIndex);
    }
    return 1;
}

void StepPage(wsys::ScrollCode code) {
    ScrollPages(code, 0);
    // Ending the scroll at once is what stores and loads. At the first or last page the index does
    // not move, so the page is left as it is.
    ScrollPages(wsys::ScrollCode::EndScroll, 0);
}

void FillTitleList() {
    Book().currentIndex = 0;
    FillTitleLines();
}

void AddTitleLine() {
    const Notebook& book = Book();
    // Only a fresh notebook's untitled page has no line: the list is made whole then, so that
    // its lines stay those of the index whichever place the new page took.
    if (wsys::ListGetCount(Program().TitleList) + 1 != book.index.Count()) return FillTitleLines();
    wsys::ListInsertString(Program().TitleList, book.currentIndex,
                           TitleOf(book.index.At(book.currentIndex)));
    SelectTitleLine(book.currentIndex);
}

void SelectCurrentTitle() {
    SelectTitleLine(Book().currentIndex);
}

void TitleChosen() {
    Notebook& book = Book();
    int chosen = wsys::ListGetSelection(Program().TitleList);
    // A negative selection means that no line is chosen.
    if (chosen < 0 || chosen >= book.index.Count()) return;
    // A page that cannot be stored stays, as with the scroll bar: leaving it would drop its
    // changes.
    if (CommitPage(book.currentIndex) == 0) return SelectTitleLine(book.currentIndex);
    // The index changes only after CommitPage, which needs the old position. Choosing the current
    // page's own line also comes this way, and LoadPage then brings back the picture that
    // CommitPage released.
    book.currentIndex = static_cast<std::uint16_t>(chosen);
    LoadPage(book.currentIndex);
    wsys::SetScrollPos(Program().MainWindow, book.currentIndex);
}

void JumpToLetter(char control) {
    Notebook& book = Book();
    const std::uint16_t count = book.index.Count();
    // Control+A arrives as 1 and gives 65, the letter A.
    const char letter = static_cast<char>(control + 64);
    // The search starts after the current page, wraps round and tries the current page last: from
    // 3 of five pages the order is 4, 0, 1, 2, 3. With no pages the loop does not run, so the
    // remainder is never taken by zero.
    for (std::uint16_t step = 1; step <= count; ++step) {
        const std::uint16_t page = static_cast<std::uint16_t>((book.currentIndex + step) % count);
        const PageEntry entry = book.index.At(page);
        std::string_view title = TitleOf(entry);
        if (title.empty() || AnsiUpper(title[0]) != letter) continue;
        // Storing waits until a title matches, so a letter without a page changes nothing.
        if (CommitPage(book.currentIndex) == 0) return;
        LoadPage(page);
        book.currentIndex = page;
        wsys::SetScrollPos(Program().MainWindow, page);
        SelectTitleLine(page);
        wsys::InvalidateWindow(Program().PageWindow, true);
        return;
    }
}

}  // namespace ovnb
