#include "notebook/importcmds.h"

#include "notebook/filedlg.h"
#include "notebook/messages.h"
#include "notebook/nbkname.h"
#include "notebook/pages.h"
#include "notebook/program.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/edit.h"
#include "wsys/msgbox.h"

namespace ovnb {
namespace {

// The dialog says what it reads; Merge and Import Cardfile are one command.
const char* CaptionOf(Command command) {
    switch (command) {
        case Command::ImportText:
            return "Import Text File";
        case Command::ImportDatabase:
            return "Import ASCII Database";
        case Command::ImportBinary:
            return "Import Binary File";
        default:
            return "Merge";
    }
}

ImportKind KindOf(Command command) {
    switch (command) {
        case Command::ImportText:
            return ImportKind::Text;
        case Command::ImportDatabase:
            return ImportKind::Database;
        default:
            return ImportKind::Binary;
    }
}

// Adds the file's pages; every page shows in the title list as it comes, and each imported
// page's text in the page window while the import runs.
int AddPagesFrom(Command command, const std::string& path) {
    Notebook& book = Book();
    if (command == Command::Merge) return book.MergeNotebook(path, [] { AddTitleLine(); });
    return book.ImportFile(
        path, KindOf(command),
        ImportShape{Program().CharsPerLine, Program().ImportChunkSize, Program().VisibleLines},
        [](std::string_view text) {
            AddTitleLine();
            wsys::EditSetText(Program().PageWindow, text);
        });
}

// After the pages came in, the first page is shown. When they stopped coming midway the last
// page added is (or, when none was, the page that was current): the page window and the
// current entry must be one page again before anything stores the page.
void ShowPageAfterwards(bool complete) {
    Notebook& book = Book();
    if (complete) book.currentIndex = 0;
    UpdatePageScroll();
    LoadPage(book.currentIndex);
    SelectCurrentTitle();
}

}  // namespace

void MergeOrImportCommand(Command command) {
    Notebook& book = Book();
    if (book.cannotChange) return;
    std::optional<std::string> name = RunOpenDialog(kMergeDialog, CaptionOf(command));
    if (!name) return;
    std::optional<std::string> path = ParseFileName(*name);
    if (!path) return ShowNotebookWarning(kNotValidFilename);
    wsys::WaitCursor wait;
    if (CommitPage(book.currentIndex) == 0) return;
    int added = 0;
    try {
        added = AddPagesFrom(command, *path);
    } catch (const NotebookOutOfMemory&) {
        ShowPageAfterwards(false);
        throw;
    }
    ShowPageAfterwards(added == 1);
}

}  // namespace ovnb
