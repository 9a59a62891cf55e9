#pragma once

#include "datafile/datafile.h"
#include "resources/commands.h"
#include "wsys/types.h"

// Undo and redo of the changes to the store: each change a command of the main window makes
// (an insert, a refine, a juggle, new defaults, ...) is one step, which undo takes back to the
// store and the shown day as they were before it. The steps are states of the whole store, so
// that anything that changes it is undone alike.
//
// An archived day has left the store for its month's file: no step may bring it back. The
// archive offers a completed day only once no step holds it otherwise, and a state put back
// from before a day was archived leaves that day out again.
namespace ov {

// The history works on the data file's changes, and limits what its archive may offer.
void StartUndoHistory(DataFile& data);
// A command of the main window begins and ends: what it changed in the store becomes a step.
// Commands nest (a save posted while a dialog is open); the outermost one counts. The save
// that a tick posts makes no step: what it changes is the archive's.
void BeginCommand();
void EndCommand(Command command);

bool CanUndo();
bool CanRedo();
// The store and the shown day as they were before the last change (redo: after the change
// undone last), and the main window rebuilt to show them; false when there is none.
bool Undo(wsys::WindowHandle mainWindow);
bool Redo(wsys::WindowHandle mainWindow);
// The run ends: no step can be taken back any more, and every completed day may be archived.
void EndUndoHistory();

}  // namespace ov
