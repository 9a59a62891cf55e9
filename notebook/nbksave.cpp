// Saving the notebook: the whole file is built in memory, written beside the target, flushed
// and renamed over it.
#include <fcntl.h>
#include <new>

#include "foundation/atomicfile.h"
#include "foundation/record.h"
#include "notebook/filereader.h"
#include "notebook/nbkname.h"
#include "notebook/notebook.h"
#include "resources/nb_strings.h"

namespace ovnb {
namespace {

constexpr std::size_t kHeaderSize = 5;

// The file to replace for a target name: an existing file of that name ignoring case, and
// behind a symbolic link the file it points to, so that the link stays.
struct SaveTarget {
    std::string name;     // what the notebook is called afterwards
    std::string written;  // the file that is replaced
};

std::optional<SaveTarget> ResolveTarget(const std::string& target) {
    SaveTarget resolved{FindExisting(target).value_or(target), {}};
    resolved.written = ov::LinkTarget(resolved.name);
    // A file the user made read-only is not replaced (by the super-user neither).
    if (ov::IsReadOnlyFile(resolved.written)) return std::nullopt;
    return resolved;
}

}  // namespace

std::vector<std::uint8_t> Notebook::FileImage() const {
    const std::uint16_t count = index.Count();
    std::vector<std::uint8_t> image(kHeaderSize + kEntrySize * count);
    image[0] = 'M';
    image[1] = 'G';
    image[2] = 'C';
    ov::WriteWord(image.data(), 3, count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const PageEntry stored = index.At(i);
        PageEntry written = stored;
        SetPageFlags(written, 0);
        SetBodyOffset(written, static_cast<std::uint32_t>(image.size()));
        std::copy(written.begin(), written.end(), image.begin() + kHeaderSize + kEntrySize * i);
        const int source = SourceOf(stored);
        if (HasFlag(stored, kEntryNew) || source < 0) {
            AppendEmptyBody(image);
        } else {
            FileReader reader(source, BodyOffset(stored));
            CopyBody(reader, image);
        }
    }
    return image;
}

int Notebook::SaveNotebook(const std::string& target) {
    if (cannotChange) {
        report_(kNoDiskSpaceToSave, {}, {});
        return 0;
    }
    std::optional<SaveTarget> resolved = ResolveTarget(target);
    if (!resolved) {
        report_(kCannotCreate, ShownName(target), ov::LinkTarget(target) + " is read-only.");
        return 0;
    }
    std::vector<std::uint8_t> image;
    try {
        image = FileImage();
    } catch (const std::bad_alloc&) {
        throw NotebookOutOfMemory{};
    }
    if (auto failure = ov::ReplaceFile({resolved->written, std::nullopt}, image)) {
        const ov::ReplaceProblem problem = failure->problem;
        const bool created = problem != ov::ReplaceProblem::Create &&
                             problem != ov::ReplaceProblem::Rename &&
                             problem != ov::ReplaceProblem::ReadOnly;
        report_(created ? kNoDiskSpaceToSave : kCannotCreate, created ? "" : ShownName(target),
                ov::DescribeFailure(*failure));
        return 0;
    }
    notebookName = resolved->name;
    modified = false;
    DropRecoveryFile();
    auto saved =
        std::make_unique<ov::FileDescriptor>(open(resolved->written.c_str(), O_RDONLY | O_CLOEXEC));
    // Should the new file not open again, the pages go on being read from where they were.
    if (saved->get() < 0) return 1;
    for (std::uint16_t i = 0; i < index.Count(); ++i) {
        PageEntry e{};
        std::copy_n(image.begin() + kHeaderSize + kEntrySize * i, kEntrySize, e.begin());
        index.Set(i, e);
    }
    Adopt(std::move(saved));
    if (temp_) temp_->Empty();
    return 1;
}

}  // namespace ovnb
