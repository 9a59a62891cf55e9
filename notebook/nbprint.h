#pragma once

// Printing: the current page (count 1) or every page, in index order, as cards, as many to a
// sheet as fit. The job runs with the main window disabled and a box that can cancel it after
// the sheet in progress; the program's messages go on being handled between sheets.
namespace ovnb {

void PrintNotebookPages(int count);

}  // namespace ovnb
