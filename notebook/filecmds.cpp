#include "notebook/filecmds.h"

#include <unistd.h>

#include <vector>

#include "notebook/ansi.h"
#include "notebook/filedlg.h"
#include "notebook/messages.h"
#include "notebook/nbkname.h"
#include "notebook/pages.h"
#include "notebook/program.h"
#include "notebook/recovery.h"
#include "notebook/search.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/edit.h"
#include "wsys/listbox.h"
#include "wsys/msgbox.h"
#include "wsys/paint.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

bool HasChanges() {
    const Notebook& book = Book();
    return book.modified || HasFlag(book.currentEntry, kEntryChanged) ||
           wsys::EditGetModify(Program().PageWindow);
}

std::string NameInQuestion() {
    const std::string& name = Book().notebookName;
    if (name.empty()) return std::string(NotebookString(kUntitled));
    return AnsiUpper(ShownName(FileNamePart(name)));
}

// How a save into a file goes on.
enum class SaveChoice { Save, OtherName, Cancel };

// A save into the notebook's own file, which another notebook or program changed since this one
// read it, would drop what that one saved: it is asked first.
SaveChoice ConfirmReplacing(const std::string& target) {
    if (!Book().ChangedOnDisk(target)) return SaveChoice::Save;
    switch (AskNotebookQuestion(kChangedOnDiskQuestion, AnsiUpper(ShownName(FileNamePart(target))),
                                ov::BoxButtons::YesNoCancel, 2, kWarningCaption)) {
        case ov::BoxAnswer::Yes:
            return SaveChoice::Save;
        case ov::BoxAnswer::No:
            return SaveChoice::OtherName;
        default:
            return SaveChoice::Cancel;
    }
}

// Saves under new names until a save succeeds; false when the user cancelled.
bool SaveUnderANewName() {
    for (;;) {
        std::optional<std::string> path = AskSaveName();
        if (!path) return false;
        const SaveChoice choice = ConfirmReplacing(*path);
        if (choice == SaveChoice::Cancel) return false;
        if (choice == SaveChoice::Save && Book().SaveNotebook(*path) != 0) return true;
    }
}

// Saves to `target`; a failed save, or the choice of another name, asks for a name. False when
// nothing was saved.
bool SaveOrAskAName(const std::string& target) {
    switch (ConfirmReplacing(target)) {
        case SaveChoice::Save:
            return Book().SaveNotebook(target) != 0 || SaveUnderANewName();
        case SaveChoice::OtherName:
            return SaveUnderANewName();
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

// A fresh TempFile for the notebook as it now is.
void RenewTempFile() {
    Book().DeleteTempFile();
    Book().CreateTempFile();
}

// Stores the current page and saves to `target`; a failed save asks for another name. The
// page is shown again afterwards, with its selection.
void WriteNotebook(const std::string& target) {
    wsys::WaitCursor wait;
    Notebook& book = Book();
    wsys::Selection selection = wsys::EditGetSelection(Program().PageWindow);
    if (CommitPage(book.currentIndex) == 0) return;
    if (SaveOrAskAName(target)) {
        UpdateMainTitle();
        RenewTempFile();
    }
    LoadPage(book.currentIndex);
    wsys::EditSetSelection(Program().PageWindow, selection);
}

// Takes the focus from the page and gives it back, so that it shows its caret anew.
void RefocusPage() {
    wsys::SetFocus(Program().MainWindow);
    wsys::SetFocus(Program().PageWindow);
}

}  // namespace

void UpdateMainTitle() {
    const std::string& name = Book().notebookName;
    std::string shown =
        name.empty() ? std::string(NotebookString(kUntitled)) : ShownName(FileNamePart(name));
    wsys::SetWindowText(Program().MainWindow,
                        std::string(NotebookString(kMainTitle)) + " - " + shown);
}

int QuerySave() {
    Notebook& book = Book();
    if (!HasChanges()) {
        book.picture.image.Release();
        return 1;
    }
    switch (AskNotebookQuestion(kSaveChangesQuestion, NameInQuestion(), ov::BoxButtons::YesNoCancel,
                                1, kQuestionCaption)) {
        case ov::BoxAnswer::Cancel:
            return 0;
        case ov::BoxAnswer::No:
            book.picture.image.Release();
            book.DropRecoveryFile();
            return 1;
        default:
            break;
    }
    if (CommitPage(book.currentIndex) == 0) return 0;
    const bool saved =
        book.notebookName.empty() ? SaveUnderANewName() : SaveOrAskAName(book.notebookName);
    if (saved) return 1;
    LoadPage(book.currentIndex);
    return 0;
}

int OpenNotebookCommand(const std::string& name) {
    std::optional<std::string> path = ParseFileName(name);
    if (!path) {
        ShowNotebookWarning(kNotValidFilename);
        return 0;
    }
    wsys::WaitCursor wait;
    Notebook& book = Book();
    if (book.OpenNotebook(*path) == 0) return 0;
    UpdateMainTitle();
    RenewTempFile();
    book.currentIndex = 0;
    UpdatePageScroll();
    LoadPage(0);
    SetPageFlags(book.currentEntry, 0);
    wsys::InvalidateWindow(Program().MainWindow, true);
    FillTitleList();
    return 1;
}

std::optional<std::string> AskSaveName() {
    for (;;) {
        std::optional<std::string> name = RunSaveDialog();
        if (!name) return std::nullopt;
        std::optional<std::string> path = ParseFileName(*name);
        if (!path) {
            ShowNotebookWarning(kNotValidFilename);
            continue;
        }
        if (!FindExisting(*path)) return path;
        if (AskNotebookQuestion(kReplaceExisting, *name, ov::BoxButtons::YesNo, 2,
                                kWarningCaption) == ov::BoxAnswer::Yes) {
            wsys::UpdateWindow(Program().MainWindow);
            return path;
        }
    }
}

void NewNotebook() {
    Notebook& book = Book();
    if (book.cannotChange || QuerySave() == 0) return;
    {
        wsys::WaitCursor wait;
        book.notebookName.clear();
        book.CloseFile();
        ForgetNotesSearch();
        UpdateMainTitle();
        wsys::ListResetContent(Program().TitleList);
        RenewTempFile();
        book.index.SetCount(1);
        book.index.Reserve(1);
        book.currentIndex = 0;
        UpdatePageScroll();
        ClearPage();
        book.index.Set(0, book.currentEntry);
        wsys::InvalidateWindow(Program().MainWindow, true);
    }
    book.modified = false;
    RefocusPage();
}

void OpenCommand() {
    if (QuerySave() == 0) return;
    std::optional<std::string> name = RunOpenDialog(kOpenDialog);
    // QuerySave may have released the current page's picture, so a cancelled or failed open loads
    // the page again.
    if (!name || OpenNotebookCommand(*name) == 0) LoadPage(Book().currentIndex);
}

void SaveCommand() {
    if (Book().notebookName.empty()) return SaveAsCommand();
    WriteNotebook(Book().notebookName);
}

void SaveAsCommand() {
    if (std::optional<std::string> path = AskSaveName()) WriteNotebook(*path);
}

void SaveAtSessionEnd() {
    WriteBoxesToStandardError();
    Notebook& book = Book();
    if (!HasChanges()) return;
    // A page that cannot be stored keeps its text as stored before; the other changes are
    // saved all the same.
    CommitPage(book.currentIndex);
    const std::string name = book.notebookName;
    if (!name.empty() && !book.ChangedOnDisk(name) && book.SaveNotebook(name) != 0) return;
    const std::string recovery =
        NewRecoveryPath(Program().startDirectory, name.empty() ? book.recoveryFile : name);
    if (!recovery.empty()) book.SaveNotebook(recovery);
}

void OfferRecovery() {
    const std::vector<std::string> files = RecoveryFiles(Program().startDirectory);
    if (files.empty()) return;
    const std::string path = files.front();
    switch (AskNotebookQuestion(kOpenRecoveryQuestion, ShownName(FileNamePart(path)),
                                ov::BoxButtons::YesNoCancel, 1, kQuestionCaption)) {
        case ov::BoxAnswer::Yes:
            break;
        case ov::BoxAnswer::No:
            unlink(path.c_str());
            return;
        default:
            return;
    }
    if (OpenNotebookCommand(path) == 0) return;
    // Its pages are saved where the user chooses; until then the file keeps them.
    Notebook& book = Book();
    book.notebookName.clear();
    book.modified = true;
    book.recoveryFile = path;
    UpdateMainTitle();
}

}  // namespace ovnb
