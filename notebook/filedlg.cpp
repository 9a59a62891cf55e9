/*
 * Runs the two dialogs that ask for a file name and hands back the completed name, or nothing
 * after a cancel. In the open dialog a spec goes through ListDirectory, which moves the process's
 * current directory, refills the list and leaves the bare pattern in the name field; a name that
 * has no wildcards once completed ends the dialog. The current directory is thus shared state that
 * outlives a dialog, and the save dialog shortens the notebook's name against it. Specs are held
 * as Windows-1252 and converted to UTF-8 before they meet the file system.
 */
#include "notebook/filedlg.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "foundation/charset.h"
#include "foundation/text.h"
#include "notebook/nbkname.h"
#include "notebook/program.h"
#include "resources/nb_resources.h"
#include "wsys/dialog.h"
#include "wsys/msgbox.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

namespace fs = std::filesystem;

using wsys::kIdCancel;
using wsys::kIdOk;
using wsys::Notify;
using wsys::WindowHandle;

constexpr int kMaxNameField = 120;

std::string CurrentDirectory() {
    std::error_code error;
    return fs::current_path(error).string();
}

// The files of the directory that match the pattern ignoring case, then its subdirectories in
// brackets (the parent as "[..]"), each sorted ignoring case.
std::vector<std::string> DirectoryListing(const std::string& pattern) {
    std::vector<std::string> files, directories;
    std::error_code error;
    // With the error code passed in, a directory that cannot be opened gives no entries instead of
    // an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(".")) continue;
        std::string shown = ShownName(name);
        if (entry.is_directory(error)) {
            // Directories are listed whatever the pattern is, so the user can still move about
            // while it filters the files.
            directories.push_back("[" + shown + "]");
        } else if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            files.push_back(shown);
        }
    }
    // The iterator leaves out "..", so the parent is added by hand, except at the root, which has
    // none to go to.
    if (CurrentDirectory() != "/") directories.push_back("[..]");
    auto byName = [](const std::string& a, const std::string& b) {
        return ov::CompareNoCase(a, b) < 0;
    };
    std::sort(files.begin(), files.end(), byName);
    std::sort(directories.begin(), directories.end(), byName);
    files.insert(files.end(), directories.begin(), directories.end());
    return files;
}

// Lists a spec: its directory part becomes the current directory, its last part the pattern
// (a spec without wildcards names a directory). False when the directory cannot be entered.
bool ListDirectory(WindowHandle dialog, const std::string& spec) {
    std::string directory = spec, pattern = DefaultSpec();
    if (HasWildcard(spec)) {
        std::size_t slash = spec.rfind('/');
        directory = slash == std::string::npos ? "" : spec.substr(0, slash == 0 ? 1 : slash);
        pattern = spec.substr(slash == std::string::npos ? 0 : slash + 1);
    }
    // Entering comes before any control is touched, so a failure leaves list, label and name field
    // as they were. On success the whole process has moved, and relative names now count from
    // there.
    if (!directory.empty() && chdir(ov::Windows1252ToUtf8(directory).c_str()) != 0) return false;
    wsys::ListBoxReset(dialog, kFileList);
    for (const std::string& line : DirectoryListing(ov::Windows1252ToUtf8(pattern)))
        wsys::ListBoxAddString(dialog, kFileList, line);
    wsys::SetDlgItemTextElided(dialog, kDirectoryLabel, ShownName(CurrentDirectory()),
                               wsys::Elide::Start);
    // Only the pattern goes back into the field: its directory part has been entered already, and
    // a second OK would otherwise apply it again.
    wsys::SetDlgItemText(dialog, kFileNameField, pattern);
    return true;
}

void EnableWhileNamed(WindowHandle dialog, int button) {
    wsys::EnableDlgItem(dialog, button, !wsys::GetDlgItemText(dialog, kFileNameField).empty());
}

// A line of the list into the name field: a file as it is; a directory with the pattern the
// field had, when it had one, else the default spec.
void TakeListedName(WindowHandle dialog) {
    std::string line = wsys::GetDlgItemText(dialog, kFileList);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        std::string previous = wsys::GetDlgItemText(dialog, kFileNameField);
        std::string last(FileNamePart(previous));
        line = line.substr(1, line.size() - 2) + "/" + (HasWildcard(last) ? last : DefaultSpec());
    }
    wsys::SetDlgItemText(dialog, kFileNameField, line);
    EnableWhileNamed(dialog, kIdOk);
}

// The open dialog and its twin for merging and imports: the name of a file to read.
class OpenDialog {
  public:
    explicit OpenDialog(std::string caption) : caption_(std::move(caption)) {}

    const std::optional<std::string>& Chosen() const { return chosen_; }

    wsys::InitialFocus Initialise(WindowHandle dialog) {
        if (!caption_.empty()) wsys::SetWindowText(dialog, caption_);
        wsys::SetDlgItemLimit(dialog, kFileNameField, kMaxNameField);
        // Also puts the default pattern into the name field, so it has to run before the OK
        // button's state is worked out from that field.
        ListDirectory(dialog, DefaultSpec());
        EnableWhileNamed(dialog, kIdOk);
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(WindowHandle dialog, int id, Notify notify) {
        switch (id) {
            case kFileNameField:
                if (notify == Notify::Change) EnableWhileNamed(dialog, kIdOk);
                return;
            case kFileList:
                if (notify == Notify::SelChange) TakeListedName(dialog);
                // The field holds the line taken at the selection. For a directory that is a spec,
                // and listing it finishes the job; for a file, ListDirectory tries to enter its
                // name as a directory, fails without changing anything, and the name is opened
                // instead.
                if (notify == Notify::DoubleClick &&
                    !ListDirectory(dialog, wsys::GetDlgItemText(dialog, kFileNameField))) {
                    OpenPressed(dialog);
                }
                return;
            case kIdOk:
                return OpenPressed(dialog);
            case kIdCancel:
                return wsys::EndDialog(dialog, kIdCancel);
        }
    }

  private:
    void OpenPressed(WindowHandle dialog) {
        // An OK that arrives while the button is disabled counts as Cancel; chosen_ is still empty
        // then.
        if (!wsys::IsDlgItemEnabled(dialog, kIdOk)) return wsys::EndDialog(dialog, kIdCancel);
        std::string typed = wsys::GetDlgItemText(dialog, kFileNameField);
        std::string spec = AddDefaultSpec(typed, SpecMode::Wildcard);
        // A spec that could be listed keeps the dialog open. When its directory cannot be entered,
        // the typed text gets a second chance as a plain name.
        if (HasWildcard(spec) && ListDirectory(dialog, spec)) return;
        std::string name = AddDefaultSpec(typed, SpecMode::Plain);
        // Wildcards that are still there cannot name one file: beep and leave the dialog open for
        // a correction.
        if (HasWildcard(name)) return wsys::MessageBeep();
        chosen_ = CompleteNotebookName(name);
        wsys::EndDialog(dialog, kIdOk);
    }

    std::string caption_;
    std::optional<std::string> chosen_;
};

// The notebook's name for the save dialog: the file name alone when it lies in the current
// directory, else the whole path.
std::string NameToSaveAs() {
    std::string shown = ShownName(Book().notebookName);
    std::string directory = ShownName(CurrentDirectory());
    // The closing slash makes the prefix test stop at a whole directory name: "/home/a" must not
    // match "/home/ab/X.NBK". The root already ends in one.
    if (directory.empty() || directory.back() != '/') directory += '/';
    // In "/home/a/", "/home/a/X.NBK" is shortened to "X.NBK", but "/home/a/sub/X.NBK" has a
    // further slash and stays whole.
    if (shown.starts_with(directory) && shown.find('/', directory.size()) == std::string::npos)
        return shown.substr(directory.size());
    return shown;
}

// The save dialog: the name to save the notebook as.
class SaveDialog {
  public:
    const std::optional<std::string>& Chosen() const { return chosen_; }

    wsys::InitialFocus Initialise(WindowHandle dialog) {
        wsys::SetDlgItemTextElided(dialog, kDirectoryLabel, ShownName(CurrentDirectory()),
                                   wsys::Elide::Start);
        wsys::SetDlgItemLimit(dialog, kFileNameField, kMaxNameField);
        // An untitled notebook leaves the field as it is, and the OK button then follows whatever
        // the field holds.
        if (!Book().notebookName.empty())
            wsys::SetDlgItemText(dialog, kFileNameField, NameToSaveAs());
        EnableWhileNamed(dialog, kIdOk);
        return wsys::InitialFocus::FirstControl;
    }

    void OnCommand(WindowHandle dialog, int id, Notify notify) {
        if (id == kFileNameField && notify == Notify::Change) EnableWhileNamed(dialog, kIdOk);
        // Unlike in the open dialog, an OK with the button disabled is ignored. Whether the chosen
        // file exists is not checked here.
        if (id == kIdOk && wsys::IsDlgItemEnabled(dialog, kIdOk)) {
            chosen_ = CompleteNotebookName(wsys::GetDlgItemText(dialog, kFileNameField));
            wsys::EndDialog(dialog, kIdOk);
        }
        if (id == kIdCancel) wsys::EndDialog(dialog, kIdCancel);
    }

  private:
    std::optional<std::string> chosen_;
};

}  // namespace

std::optional<std::string> RunOpenDialog(const char* templateName, const std::string& caption) {
    OpenDialog dialog(caption);
    // The dialog object lives on this stack frame and is asked for its result right after the run,
    // which gives nothing unless OpenPressed accepted a name.
    wsys::RunDialog(templateName, Program().MainWindow, dialog);
    return dialog.Chosen();
}

std::optional<std::string> RunSaveDialog() {
    SaveDialog dialog;
    wsys::RunDialog(kSaveDialog, Program().MainWindow, dialog);
    return dialog.Chosen();
}

}  // namespace ovnb
