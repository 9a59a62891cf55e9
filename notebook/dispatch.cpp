/*
 * Turns a command number into a call of the function that carries it out. DispatchCommand casts
 * the number and passes it to RunCommand, whose switch picks the handler. Handlers get little or
 * nothing as arguments: they work on the state shared through Program() and Book(). No result
 * comes back, so a caller cannot tell a cancelled command from a finished one.
 */
#include "notebook/dispatch.h"

#include "notebook/autodial.h"
#include "notebook/editcmds.h"
#include "notebook/filecmds.h"
#include "notebook/importcmds.h"
#include "notebook/messages.h"
#include "notebook/nbprint.h"
#include "notebook/pagecmds.h"
#include "notebook/pages.h"
#include "notebook/program.h"
#include "notebook/search.h"
#include "notebook/textdlg.h"
#include "wsys/edit.h"
#include "wsys/printsetup.h"
#include "wsys/queue.h"

namespace ovnb {
namespace {

void RunCommand(Command command) {
    switch (command) {
        case Command::About:
            return ShowAboutBox();
        case Command::HelpContents:
            return ShowManual("ovnb.html");
        case Command::HelpKeys:
            return ShowManual("ovnb-keys.html");
        case Command::New:
            return NewNotebook();
        case Command::Open:
            return OpenCommand();
        case Command::Save:
            return SaveCommand();
        case Command::SaveAs:
            return SaveAsCommand();
        case Command::PrintOne:
            return PrintNotebookPages(1);
        case Command::PrintAll:
            // The count is read when the command runs: a notebook of 12 pages passes 12, where
            // PrintOne passes 1.
            return PrintNotebookPages(Book().index.Count());
        case Command::PrinterSetup:
            wsys::RunPrinterSetup(Program().MainWindow);
            return;
        case Command::Merge:
        case Command::ImportText:
        case Command::ImportDatabase:
        case Command::ImportBinary:
            // One handler serves all four, so it needs the command to tell them apart.
            return MergeOrImportCommand(command);
        case Command::Exit:
            // The close is posted as a message, not carried out within this command.
            wsys::PostMessage(Program().MainWindow, wsys::MessageKind::Close);
            return;
        case Command::Title:
            return RetitlePage();
        case Command::Add:
            return AddPage();
        case Command::DeletePage:
            return DeletePage();
        case Command::PriorPage:
            return StepPage(wsys::ScrollCode::LineUp);
        case Command::NextPage:
            return StepPage(wsys::ScrollCode::LineDown);
        case Command::Cut:
            return CutCommand();
        case Command::Copy:
            return CopyCommand();
        case Command::Paste:
            return PasteCommand();
        case Command::TextMode:
            return ChooseEditMode(false);
        case Command::PictureMode:
            return ChooseEditMode(true);
        case Command::Undo:
            // Unlike Cut, Copy and Paste, which test the mode themselves, this goes straight to
            // the edit field, so picture mode must be ruled out here.
            if (!Program().InPictureMode) wsys::EditUndo(Program().PageWindow);
            return;
        case Command::SearchTitles:
            return SearchTitlesCommand();
        case Command::SearchNotes:
            return SearchNotesCommand();
        case Command::SearchAgain:
            return SearchAgainCommand();
        case Command::AutoDial:
            return AutoDialCommand();
        // A number without a case is ignored silently.
        default:
            return;
    }
}

}  // namespace

void DispatchCommand(int command) {
    try {
        RunCommand(static_cast<Command>(command));
    } catch (const NotebookOutOfMemory&) {
        // The command's locals are already destroyed here, but changes it made to shared state
        // remain. Other exceptions pass on to the caller.
        ShowMemoryError();
    }
}

}  // namespace ovnb
