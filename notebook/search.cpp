#include "notebook/search.h"

#include <algorithm>
#include <optional>
#include <string>

#include "notebook/ansi.h"
#include "notebook/messages.h"
#include "notebook/pages.h"
#include "notebook/program.h"
#include "notebook/textdlg.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/edit.h"

namespace ovnb {
namespace {

constexpr auto npos = std::string_view::npos;

struct Hit {
    std::uint16_t page = 0;
    std::size_t position = 0;
};

void ShowNotFound(const std::string& sought) {
    ShowNotebookWarning(kCannotFind, "\"" + sought + "\"", kQuestionCaption);
}

// Makes the page at `target` current as a jump of the scroll bar's thumb does; 0 when the old
// page could not be stored.
int GoToPage(std::uint16_t target) {
    ScrollPages(wsys::ScrollCode::ThumbTrack, target);
    return ScrollPages(wsys::ScrollCode::ThumbPosition, target);
}

std::optional<std::uint16_t> FindTitle(const std::string& sought) {
    const Notebook& book = Book();
    const std::uint16_t count = book.index.Count();
    for (std::uint16_t step = 1; step <= count; ++step) {
        const auto page = static_cast<std::uint16_t>((book.currentIndex + step) % count);
        if (AnsiFind(TitleOf(book.index.At(page)), sought) != npos) return page;
    }
    return std::nullopt;
}

// Looks through the current page from the end of its selection, then through the other pages
// from the next one on, then through the current page before the selection's end. Nothing
// found, or no memory to read the pages with.
std::optional<Hit> FindInNotes(Notebook& book, HeapBlock& buffer) {
    const std::string current = wsys::EditGetText(Program().PageWindow);
    const wsys::Selection selection = wsys::EditGetSelection(Program().PageWindow);
    const auto end = static_cast<std::size_t>(std::max(selection.start, selection.end));
    if (std::size_t at = AnsiFind(current, Program().lastNotesSearch, end); at != npos)
        return Hit{book.currentIndex, at};
    const std::uint16_t count = book.index.Count();
    for (std::uint16_t step = 1; step < count; ++step) {
        const auto page = static_cast<std::uint16_t>((book.currentIndex + step) % count);
        // A page whose picture cannot be read is searched in its text all the same.
        PagePicture unused;
        book.ReadPageBody(book.index.At(page), unused, std::span(buffer.data(), buffer.size()));
        const std::string_view text(reinterpret_cast<const char*>(buffer.data()));
        if (std::size_t at = AnsiFind(text, Program().lastNotesSearch); at != npos)
            return Hit{page, at};
    }
    if (std::size_t at = AnsiFind(current, Program().lastNotesSearch, 0, end); at != npos)
        return Hit{book.currentIndex, at};
    return std::nullopt;
}

void SearchNotes() {
    Notebook& book = Book();
    HeapBlock buffer(kTextBufferSize);
    if (!buffer) return ShowMemoryError();
    std::optional<Hit> hit = FindInNotes(book, buffer);
    if (!hit) return ShowNotFound(Program().lastNotesSearch);
    if (hit->page != book.currentIndex && GoToPage(hit->page) == 0) return;  // it said why
    const int from = static_cast<int>(hit->position);
    wsys::EditSetSelection(
        Program().PageWindow,
        wsys::Selection{from, from + static_cast<int>(Program().lastNotesSearch.size())});
}

}  // namespace

void SearchTitlesCommand() {
    std::optional<std::string> sought = RunTextDialog(kSearchTitlesDialog, "");
    if (!sought) return;
    if (std::optional<std::uint16_t> page = FindTitle(*sought)) {
        GoToPage(*page);
        return;
    }
    ShowNotFound(*sought);
}

void SearchNotesCommand() {
    std::optional<std::string> sought =
        RunTextDialog(kSearchNotesDialog, Program().lastNotesSearch);
    if (!sought) return;
    Program().lastNotesSearch = *sought;
    SearchNotes();
}

void SearchAgainCommand() {
    if (Program().lastNotesSearch.empty()) return SearchNotesCommand();
    SearchNotes();
}

void ForgetNotesSearch() {
    Program().lastNotesSearch.clear();
}

}  // namespace ovnb
