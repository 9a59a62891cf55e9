#include "notebook/startup.h"

#include <unistd.h>

#include <filesystem>

#include "foundation/starttoken.h"
#include "notebook/filecmds.h"
#include "notebook/mainwnd.h"
#include "notebook/messages.h"
#include "notebook/nbkname.h"
#include "notebook/pagewnd.h"
#include "notebook/program.h"
#include "resources/nb_resources.h"
#include "resources/nb_strings.h"
#include "wsys/accel.h"
#include "wsys/edit.h"
#include "wsys/listbox.h"
#include "wsys/menu.h"
#include "wsys/msgbox.h"
#include "wsys/placement.h"
#include "wsys/queue.h"
#include "wsys/signals.h"
#include "wsys/window.h"

namespace ovnb {
namespace {

constexpr const char* kFirstNotebook = "first.nbk";

// The first six characters of the command line against the token, ASCII letters in either case.
bool HasStartToken(const std::string& commandLine) {
    const std::string_view token = ov::kNotebookStartToken;
    // A shorter command line fails here, before the loop could index past its end; text behind the
    // token is not looked at.
    if (commandLine.size() < token.size()) return false;
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (fold(commandLine[i]) != fold(token[i])) return false;
    }
    return true;
}

// Runs before CreateWindows, so the box has no owner window. The exit code is 0, as it is after
// StartFailed.
int Refused() {
    ov::MessageBoxRequest box;
    box.text = "Start Notebook while running Orvandel 2.0";
    box.caption = "Orvandel Notebook 2.0";
    box.icon = ov::BoxIcon::Stop;
    wsys::MessageBox(0, box);
    return 0;
}

int StartFailed() {
    ov::MessageBoxRequest box;
    box.text = NotebookString(kNotEnoughMemory);
    box.icon = ov::BoxIcon::Stop;
    box.systemModal = true;
    wsys::MessageBox(Program().MainWindow, box);
    return 0;
}

void ReportFileFailure(int text, std::string_view name, std::string_view cause) {
    ShowNotebookWarning(text, name, kWarningCaption, cause);
}

// The class outlives a run of the notebook: another run in the same process finds it, as a
// second notebook found the first one's.
bool RegisterMainClass() {
    static bool registered = false;
    // After one success RegisterClass is not called again; after a failure the next run tries once
    // more.
    registered = registered || wsys::RegisterClass(wsys::WindowClass{
                                   kMainClass, MainWindowProc, wsys::SystemColor::AppWorkspace});
    return registered;
}

bool CreateWindows() {
    wsys::CreateParams main;
    main.className = kMainClass;
    main.scrollBars = wsys::ScrollBars::Horizontal;
    main.rect = wsys::Rect{wsys::kUseDefault, 0, 28 * Program().Metrics.charWidth + 3,
                           ((12 * Program().Metrics.lineHeight + 5) * 7) / 4};
    main.menu = wsys::LoadMenu(kNotebookMenu);
    if (wsys::CreateWindow(main) == 0) return false;
    wsys::RememberPlacement(Program().MainWindow, "Orvandel Notebook");

    wsys::CreateParams list;
    list.className = wsys::kListBoxClass;
    list.title = "Notebook Page Titles";
    list.parent = Program().MainWindow;
    list.childId = kTitleListId;
    list.caption = true;
    list.scrollBars = wsys::ScrollBars::Vertical;
    list.visible = true;
    Program().TitleList = wsys::CreateWindow(list);

    wsys::CreateParams page;
    page.className = wsys::kEditClass;
    page.parent = Program().MainWindow;
    page.childId = kPageWindowId;
    page.border = wsys::Border::Thin;
    page.visible = true;
    Program().PageWindow = wsys::CreateWindow(page);
    if (Program().TitleList == 0 || Program().PageWindow == 0) return false;
    wsys::EditLimitText(Program().PageWindow, static_cast<int>(kMaxPageText));
    TakeOverPageWindow(Program().PageWindow);
    wsys::Rect client = wsys::GetClientRect(Program().MainWindow);
    LayoutChildren(client.Width(), client.Height());
    return true;
}

// FIRST.NBK of the current directory: opened when it is there, made as a one-page notebook
// when it is not (in a directory where nothing can be made, the notebook just runs untitled).
// A folder or a pipe of that name goes to the open too, which says what it is.
void OpenFirstNotebook() {
    Notebook& book = Book();
    std::string name = CompleteNotebookName(kFirstNotebook);
    std::optional<std::string> path = ParseFileName(name);
    std::error_code error;
    if (path && (FindExisting(*path) || std::filesystem::exists(*path, error))) {
        try {
            if (OpenNotebookCommand(name) == 0) book.notebookName.clear();
        } catch (const NotebookOutOfMemory&) {
            ShowMemoryError();
        }
        return;
    }
    if (path && access(".", W_OK) == 0) book.SaveNotebook(*path);
}

int RunMessageLoop(wsys::AccelHandle accelerators) {
    wsys::Message message;
    while (wsys::GetMessage(message)) {
        if (wsys::TranslateAccelerator(Program().MainWindow, accelerators, message)) continue;
        wsys::TranslateMessage(message);
        wsys::DispatchMessage(message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int RunNotebook(const std::string& commandLine) {
    const wsys::TextMetrics font = wsys::MeasureFont(wsys::Font{});
    Program().Metrics = DisplayMetrics{font.averageCharWidth, font.height + font.externalLeading};
    RegisterNotebookResources();
    wsys::AccelHandle accelerators = wsys::LoadAccelerators(kNotebookAccelerators);
    if (accelerators == 0 || !RegisterMainClass()) return StartFailed();
    if (!HasStartToken(commandLine)) return Refused();

    // The open dialog changes the current directory; recovery files stay where it started.
    std::error_code error;
    Program().startDirectory = std::filesystem::current_path(error).string();
    Program().OpenBook = std::make_unique<Notebook>(Program().Metrics, ReportFileFailure);
    if (!Book().MakeEmpty() || !CreateWindows()) return StartFailed();
    wsys::PostEndSignalsTo(Program().MainWindow);
    wsys::ShowWindow(Program().MainWindow, wsys::ShowCommand::Show);
    Book().CreateTempFile();
    OpenFirstNotebook();
    OfferRecovery();
    int code = RunMessageLoop(accelerators);
    // Its blocks go back to the heap while the heap is still there.
    Program().OpenBook.reset();
    return code;
}

}  // namespace ovnb
