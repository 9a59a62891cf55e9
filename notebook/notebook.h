#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "foundation/filedescriptor.h"
#include "notebook/importer.h"
#include "notebook/pagebody.h"
#include "notebook/pageentry.h"
#include "notebook/pageindex.h"
#include "notebook/tempfile.h"

// The open notebook: its index in memory, the current page, and the files behind them. Page
// bodies stay in the notebook file, or, once a page was changed, in the TempFile, and are read
// one at a time. Saving writes a whole new notebook file beside the old one and renames it into
// place, so that a failed or interrupted save leaves the old file as it was.
//
// Both files are held open for as long as the index points into them: a notebook file that is
// renamed, replaced or deleted meanwhile (by another notebook saving the same name) still
// gives this notebook its own pages, and the notebook can tell that its file is no longer the
// one it read.
namespace ovnb {

// Which file a notebook file is and how it was: another one put in its place, or a write into
// it, changes this.
struct FileState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// Raised where memory for the notebook cannot be had; the command dispatcher catches it and
// shows "Not enough memory.".
struct NotebookOutOfMemory {};

// Shows a failure: the number of a text of the string table, the name for its placeholder, and
// the cause in a sentence for a line below it (UTF-8; empty when the text says all).
using Reporter = std::function<void(int text, std::string_view name, std::string_view cause)>;

class Notebook {
  public:
    Notebook(DisplayMetrics metrics, Reporter report)
        : metrics_(metrics), report_(std::move(report)) {}

    PageIndex index;  // in title order, except where a file brought another order
    std::uint16_t currentIndex = 0;
    PageEntry currentEntry{};  // the current page's entry; also scratch for an entry being made
    PagePicture picture;       // the current page's picture
    std::string notebookName;  // full path of the open file; empty for an untitled notebook
    std::uint16_t serialCounter = 0;
    bool modified = false;
    bool cannotChange = false;  // no TempFile: nothing can be stored until the program ends
    // The recovery file whose pages this notebook shows; removed once they are saved or dropped.
    std::string recoveryFile;

    const DisplayMetrics& Metrics() const { return metrics_; }

    // An untitled notebook of one new page without title; false when memory lacks.
    bool MakeEmpty();
    // Reads the index of the notebook file at `path` (found ignoring the case of its name).
    // 0 when it cannot be opened or is no notebook file (after the message); the open notebook
    // then stays as it was. Raises NotebookOutOfMemory for an index too large for memory.
    int OpenNotebook(const std::string& path);
    // The page's body: the text (first 2048 characters and a zero, into a buffer of at least
    // kTextBufferSize bytes) and the picture. 0 when the picture could not be made; the text
    // is read all the same.
    int ReadPageBody(const PageEntry& e, PagePicture& into, std::span<std::uint8_t> text);
    // Appends the body to the TempFile and points the entry there; 0 after the message.
    int WritePageBody(PageEntry& e, const PagePicture& from, std::string_view text);
    // Writes the whole notebook to `target`, then reads its entries from there; 0 after the
    // message, with the notebook, its index and the TempFile unchanged.
    int SaveNotebook(const std::string& target);
    // Whether `target` is this notebook's own file and another program (another notebook)
    // replaced or changed it since this notebook read or wrote it: a save would drop what the
    // other one saved.
    bool ChangedOnDisk(const std::string& target) const;
    // Removes the recovery file, its pages being saved or dropped.
    void DropRecoveryFile();
    // Adds every page of the notebook file at `path` through the TempFile, calling `added` after
    // each with currentIndex at its position. 0 when the file is no notebook or a page could not
    // be stored (the pages added before stay).
    int MergeNotebook(const std::string& path, const std::function<void()>& added);
    // Adds the pages made from the file at `path` (importer.h; the title takes the name of its
    // last component) through the TempFile, calling `added` with each page's text once it is at
    // currentIndex. 0 when the file cannot be opened or a page could not be stored (the pages
    // added before stay). A database record that is not pure ASCII ends the import after its
    // message. Raises NotebookOutOfMemory when the index is full.
    int ImportFile(const std::string& path, ImportKind kind, ImportShape shape,
                   const std::function<void(std::string_view text)>& added);
    // Puts currentEntry into the index at its place in title order, with a new serial number.
    std::uint16_t InsertIndexEntry();
    void RemoveIndexEntry(std::uint16_t position) { index.Remove(position); }
    // A new empty TempFile in place of the old one; without one, cannotChange is set.
    void CreateTempFile();
    void DeleteTempFile() { temp_.reset(); }
    // The notebook no longer has a file (its pages were dropped).
    void CloseFile() { file_.reset(); }

  private:
    int SourceOf(const PageEntry& e) const;
    // "Cannot find PATH" when nothing has the name, else "Cannot open PATH" with the refusal.
    void ReportUnopened(const std::string& path, const std::string& refusal) const;
    // Reads from `file` from now on, noting which file it is and how it was.
    void Adopt(std::unique_ptr<ov::FileDescriptor> file);
    std::vector<std::uint8_t> FileImage() const;

    DisplayMetrics metrics_;
    Reporter report_;
    std::unique_ptr<ov::FileDescriptor> file_;
    FileState read_;  // file_'s file as it was when this notebook read or wrote it
    std::unique_ptr<TempFile> temp_;
};

}  // namespace ovnb
