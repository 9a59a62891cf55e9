// Opening a notebook file and merging one into the open notebook.
#include <algorithm>
#include <cstring>

#include "notebook/filereader.h"
#include "notebook/nbkname.h"
#include "notebook/notebook.h"
#include "resources/nb_strings.h"

namespace ovnb {
namespace {

constexpr std::size_t kHeaderSize = 5;

// The page count behind the signature; nothing when the file does not start as a notebook.
std::optional<std::uint16_t> ReadHeader(int fd) {
    FileReader reader(fd, 0);
    char signature[3];
    std::uint16_t count = 0;
    if (!reader.Read(signature, 3) || std::memcmp(signature, "MGC", 3) != 0 ||
        !reader.ReadWord(count)) {
        return std::nullopt;
    }
    return count;
}

// An entry as a file holds it, taken into memory: files carry no page flags, and a title that
// fills its field is cut to the 40 characters before its last byte.
PageEntry EntryFromFile(const std::uint8_t* bytes) {
    PageEntry e{};
    std::memcpy(e.data(), bytes, kEntrySize);
    SetPageFlags(e, 0);
    e[kEntrySize - 1] = 0;
    return e;
}

bool ReadEntry(int fd, std::uint32_t position, PageEntry& e) {
    std::uint8_t bytes[kEntrySize];
    FileReader reader(fd, kHeaderSize + kEntrySize * position);
    if (!reader.Read(bytes, kEntrySize)) return false;
    e = EntryFromFile(bytes);
    return true;
}

// Whether the file holds all `count` entries of its index.
bool HoldsIndex(int fd, std::uint16_t count) {
    return FileReader(fd, kHeaderSize).Skip(kEntrySize * count);
}

}  // namespace

void Notebook::ReportUnopened(const std::string& path, const std::string& refusal) const {
    if (refusal.empty()) return report_(kCannotFind, ShownName(path), {});
    report_(kCannotOpen, ShownName(path), refusal);
}

int Notebook::OpenNotebook(const std::string& path) {
    std::string found;
    std::string refusal;
    std::unique_ptr<ov::FileDescriptor> file = OpenFileToRead(path, found, refusal);
    if (!file) {
        ReportUnopened(path, refusal);
        return 0;
    }
    std::optional<std::uint16_t> count = ReadHeader(file->get());
    if (count && !IndexFits(*count)) throw NotebookOutOfMemory{};
    if (!count || !HoldsIndex(file->get(), *count)) {
        report_(kNotANotebookFile, {}, {});
        return 0;
    }
    PageIndex fresh;
    if (!fresh.Reserve(std::max<std::uint16_t>(*count, 1))) throw NotebookOutOfMemory{};
    std::int16_t largestSerial = 0;
    for (std::uint16_t i = 0; i < *count; ++i) {
        PageEntry e{};
        ReadEntry(file->get(), i, e);
        largestSerial = std::max(largestSerial, static_cast<std::int16_t>(Serial(e)));
        fresh.Insert(i, e);
    }
    // A file without pages opens as one new page: the notebook always shows one.
    if (*count == 0) {
        PageEntry first{};
        SetPageFlags(first, kEntryNew);
        fresh.Insert(0, first);
    }
    index = std::move(fresh);
    serialCounter = static_cast<std::uint16_t>(largestSerial);
    modified = false;
    notebookName = found;
    Adopt(std::move(file));
    return 1;
}

int Notebook::MergeNotebook(const std::string& path, const std::function<void()>& added) {
    std::string found;
    std::string refusal;
    std::unique_ptr<ov::FileDescriptor> file = OpenFileToRead(path, found, refusal);
    if (!file) {
        ReportUnopened(path, refusal);
        return 0;
    }
    const int fd = file->get();
    std::optional<std::uint16_t> count = ReadHeader(fd);
    if (count && (!IndexFits(index.Count() + *count) || !index.Reserve(index.Count() + *count)))
        throw NotebookOutOfMemory{};
    if (!count || !HoldsIndex(fd, *count)) {
        report_(kNotANotebookFile, {}, {});
        return 0;
    }
    HeapBlock text(kTextBufferSize);
    if (!text) throw NotebookOutOfMemory{};
    for (std::uint16_t i = 0; i < *count; ++i) {
        ReadEntry(fd, i, currentEntry);
        picture.image.Release();
        // A picture that cannot be made leaves the page without it.
        FileReader body(fd, BodyOffset(currentEntry));
        ReadBody(body, metrics_, picture, std::span(text.data(), text.size()));
        if (!WritePageBody(currentEntry, picture, reinterpret_cast<const char*>(text.data()))) {
            picture.image.Release();
            modified = modified || i > 0;
            return 0;
        }
        currentIndex = InsertIndexEntry();
        picture.image.Release();
        added();
    }
    modified = true;
    return 1;
}

}  // namespace ovnb
