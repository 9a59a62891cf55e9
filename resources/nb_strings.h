#pragma once

#include <string_view>

// The notebook's string table: the texts of its messages, by resource number.
namespace ovnb {

enum Text : int {
    kDeletePageQuestion = 0,  // "Delete "%%"?"
    kOkToCreate = 1,
    kSaveChangesQuestion = 2,  // "Save current changes: %%"
    kAboutText = 3,
    kNotePages = 4,
    kNotePage = 5,
    kUntitled = 6,
    kNotebookData = 7,
    kWarningCaption = 8,
    kQuestionCaption = 9,
    kPickUpPhone = 10,
    kMainTitle = 11,
    kCannotDial = 16,
    kNoMemoryToPrintPicture = 17,
    kNotEnoughMemory = 18,
    kReplaceExisting = 19,  // "Replace existing %%"
    kNotValidFilename = 20,
    kNoTextInClipboard = 21,
    kNoTextSelected = 22,
    kNoDiskSpaceToSave = 23,
    kCannotCreateTempFile = 24,
    kNoMemoryNotesNotSaved = 25,
    kNoDiskSpaceForNote = 26,
    kCannotOpenTempFile = 27,
    kNoMemoryToReadPicture = 28,
    kNoMemoryToRun = 29,
    kNotANotebookFile = 30,
    kCannotFind = 31,  // "Cannot find %%"
    kNoMemoryToReadPage = 32,
    kCannotPrint = 33,
    kNoPictureInClipboard = 34,
    kNoModem = 35,
    kCannotPrintPictures = 36,
    kCannotCreate = 37,  // "Cannot create %%"
    kNoMemoryToPrint = 38,
    kNoDiskSpaceToPrint = 39,
    kPlaceholder = 40,
    kDefaultExtensionText = 41,
    kNotPureAscii = 42,
    kCannotOpen = 43,             // "Cannot open %%"
    kChangedOnDiskQuestion = 44,  // "%% has been changed ... Replace it ...?"
    kOpenRecoveryQuestion = 45,   // "... kept in %%.  Open them now? ..."
};

// The text of the table's entry; empty for a number the table does not hold.
std::string_view NotebookString(int number);

}  // namespace ovnb
