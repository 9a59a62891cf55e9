/*
 * Ties the index and the current page to the two files that hold the page bodies. An entry's flags
 * decide which file its body offset belongs to: reads go through SourceOf to that descriptor,
 * while writes append to the TempFile and then redirect the entry. A body can therefore be written
 * only after CreateTempFile has succeeded.
 */
#include "notebook/notebook.h"

#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "notebook/filereader.h"
#include "notebook/nbkname.h"
#include "resources/nb_strings.h"

namespace ovnb {
namespace {

FileState StateOf(const struct stat& info) {
    return FileState{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                     info.st_mtim.tv_nsec};
}

}  // namespace

// The state comes from the open descriptor, not from a path, so it describes the very file the
// bodies are read from even if its name now leads to another. A failed fstat leaves zeros, which
// ChangedOnDisk takes for a change.
void Notebook::Adopt(std::unique_ptr<ov::FileDescriptor> file) {
    struct stat info {};
    read_ = fstat(file->get(), &info) == 0 ? StateOf(info) : FileState{};
    file_ = std::move(file);
}

bool Notebook::ChangedOnDisk(const std::string& target) const {
    if (!file_ || notebookName.empty()) return false;
    const std::string path = FindExisting(target).value_or(target);
    if (path != notebookName) return false;
    struct stat now {};
    // A file that is gone holds nobody's pages.
    if (stat(path.c_str(), &now) != 0) return false;
    return StateOf(now) != read_;
}

void Notebook::DropRecoveryFile() {
    if (recoveryFile.empty()) return;
    unlink(recoveryFile.c_str());
    recoveryFile.clear();
}

bool Notebook::MakeEmpty() {
    PageIndex fresh;
    // The new index is built aside, so a failed Reserve leaves the open notebook as it was.
    if (!fresh.Reserve(1)) return false;
    PageEntry first{};
    SetPageFlags(first, kEntryNew);
    fresh.Insert(0, first);
    index = std::move(fresh);
    currentIndex = 0;
    currentEntry = first;
    picture = PagePicture{};
    notebookName.clear();
    file_.reset();
    return true;
}

int Notebook::SourceOf(const PageEntry& e) const {
    if (HasFlag(e, kEntryInTemp)) return temp_ ? temp_->Descriptor() : -1;
    return file_ ? file_->get() : -1;
}

int Notebook::ReadPageBody(const PageEntry& e, PagePicture& into, std::span<std::uint8_t> text) {
    into.image.Release();
    text[0] = 0;
    const int source = SourceOf(e);
    // A new page has no body; a page whose file is gone reads as an empty page.
    if (HasFlag(e, kEntryNew) || source < 0) return 1;
    FileReader reader(source, BodyOffset(e));
    return ReadBody(reader, metrics_, into, text) == PictureRead::Unreadable ? 0 : 1;
}

int Notebook::WritePageBody(PageEntry& e, const PagePicture& from, std::string_view text) {
    if (!temp_) {
        report_(kCannotOpenTempFile, {}, {});
        return 0;
    }
    std::vector<std::uint8_t> body;
    try {
        AppendBody(body, metrics_, from, text);
    } catch (const std::bad_alloc&) {
        report_(kNoMemoryNotesNotSaved, {}, {});
        return 0;
    }
    std::optional<std::uint32_t> position = temp_->Append(body);
    if (!position) {
        report_(kNoDiskSpaceForNote, {}, {});
        return 0;
    }
    // Flag and offset change together, and only once the append has succeeded; until then the
    // entry keeps its old body. Other flags stay, so 0x02 becomes 0x06, and while kEntryNew is set
    // ReadPageBody still gives an empty page.
    SetPageFlags(e, PageFlags(e) | kEntryInTemp);
    SetBodyOffset(e, *position);
    return 1;
}

std::uint16_t Notebook::InsertIndexEntry() {
    if (index.Count() >= index.Capacity() && !index.Reserve(index.Count() + 1u))
        throw NotebookOutOfMemory{};
    SetSerial(currentEntry, ++serialCounter);
    // A title equal to one already there goes in front of it. The caller stores the returned
    // position, as currentIndex is not touched here.
    std::uint16_t position = TitlePosition(index, TitleOf(currentEntry));
    index.Insert(position, currentEntry);
    return position;
}

void Notebook::CreateTempFile() {
    temp_ = TempFile::Create();
    if (temp_) return;
    report_(kCannotCreateTempFile, {}, {});
    cannotChange = true;
}

}  // namespace ovnb
