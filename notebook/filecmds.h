#pragma once

#include <optional>
#include <string>

// New, Open, Save and Save As, and the question that guards every way of dropping changes.
namespace ovnb {

// Asks whether to save the changes, when there are any, and saves them on Yes. 1 to go on (the
// changes are saved or dropped; the current page's picture is released), 0 when the user
// cancelled.
int QuerySave();
// Opens the notebook of a typed name and shows its first page; 0 when it could not be opened.
int OpenNotebookCommand(const std::string& name);
// The save dialog until a valid name is given and, for an existing file, replacing it is
// confirmed: its full path, or nothing when cancelled.
std::optional<std::string> AskSaveName();

// "Orvandel Notebook - " and the notebook's file name, or "(untitled)".
void UpdateMainTitle();

void NewNotebook();
void OpenCommand();
void SaveCommand();
void SaveAsCommand();

// The session ends with nobody to answer (a signal): the changes go into the notebook's file,
// or, when it has none or another program changed it meanwhile, into a recovery file
// (recovery.h). No box is shown from now on.
void SaveAtSessionEnd();
// At the start: offers the first recovery file of the start directory. Yes shows its pages as
// an untitled notebook with changes (the file goes once they are saved or dropped), No removes
// it, Cancel keeps it for the next start.
void OfferRecovery();

}  // namespace ovnb
