// Importing files of other kinds into the open notebook.
#include <new>

#include "notebook/filereader.h"
#include "notebook/nbkname.h"
#include "notebook/notebook.h"
#include "resources/nb_strings.h"

namespace ovnb {

// Returns 1 once the reader has no more pages, also when it stopped at a record that is not ASCII;
// the pages before that record stay. Returns 0 when the file does not open or a page body cannot
// be written.
int Notebook::ImportFile(const std::string& path, ImportKind kind, ImportShape shape,
                         const std::function<void(std::string_view text)>& added) {
    std::string found;
    std::string refusal;
    std::unique_ptr<ov::FileDescriptor> file = OpenFileToRead(path, found, refusal);
    if (!file) {
        ReportUnopened(path, refusal);
        return 0;
    }
    ImportReader reader(file->get(), kind, shape, FileNamePart(path));
    // Imported pages hold text only, so the picture written with each of them must be empty.
    picture = PagePicture{};
    try {
        while (std::optional<ImportedPage> page = reader.Next()) {
            // Counted in 32 bits: one more than 65535 is 65536 for IndexFits to judge, not 0.
            const std::uint32_t count = index.Count() + 1u;
            if (!IndexFits(count) || (index.Capacity() < count && !index.Reserve(count)))
                throw NotebookOutOfMemory{};
            // The current entry is the scratch: the new page keeps its reserved bytes.
            SetTitle(currentEntry, page->title);
            SetPageFlags(currentEntry, 0);
            if (WritePageBody(currentEntry, picture, page->text) == 0) return 0;
            currentIndex = InsertIndexEntry();
            // Set for each page, since a later failure leaves the loop with the earlier pages
            // already inserted.
            modified = true;
            added(page->text);
        }
    } catch (const std::bad_alloc&) {
        throw NotebookOutOfMemory{};
    }
    if (reader.StoppedAtNonAscii()) report_(kNotPureAscii, {}, {});
    modified = true;
    return 1;
}

}  // namespace ovnb
