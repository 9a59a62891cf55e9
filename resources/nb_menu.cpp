/*
 * Builds the notebook's menu bar as a data template and registers it with the window system. Item
 * joins a caption with the key text that the notebook's key table holds for the command, and
 * passes on the command's number, so that a menu item and its accelerator send the same number.
 * The template is built anew on each call, and no state is kept between calls.
 */
#include "resources/nb_keys.h"
#include "resources/nb_resources.h"
#include "wsys/menu.h"

namespace ovnb {
namespace {

// The item of the command, with the key that the key table names for it.
wsys::MenuItemTemplate Item(const char* text, Command command, bool checked = false) {
    // The first row of kNotebookKeys with this command and a menuText gives the key: "&Copy"
    // becomes "&Copy", a tab and "Ctrl+Ins". F5 for AutoDial and F7 for Add have no menuText, so
    // those items show their caption alone. A caption should therefore not carry a key text of its
    // own.
    return wsys::MenuItem(ov::MenuItemText(text, command, kNotebookKeys), Id(command), checked);
}

}  // namespace

// Merge and About each have two items, and either one sends the same number, so a handler cannot
// tell which was chosen. Add and AutoDial stand on the bar itself, without a popup. Text is
// checked and Picture is not, which matches a window that starts in text mode.
wsys::MenuTemplate NotebookMenu() {
    using wsys::MenuPopup;
    using wsys::MenuSeparator;
    return wsys::MenuTemplate{
        kNotebookMenu,
        {
            MenuPopup("&File",
                      {
                          Item("&New", Command::New),
                          Item("&Open...", Command::Open),
                          Item("&Save", Command::Save),
                          Item("Save &As...", Command::SaveAs),
                          Item("&Print One", Command::PrintOne),
                          Item("Print A&ll ", Command::PrintAll),
                          Item("Printer Set&up...", Command::PrinterSetup),
                          Item("&Merge", Command::Merge),
                          Item("Import &Cardfile", Command::Merge),
                          Item("Import ASCII &Database", Command::ImportDatabase),
                          Item("Import &Text File", Command::ImportText),
                          Item("Import Binar&y File", Command::ImportBinary),
                          MenuSeparator(),
                          Item("E&xit", Command::Exit),
                          Item("A&bout Notebook...", Command::About),
                      }),
            MenuPopup("&Edit",
                      {
                          Item("&Title...", Command::Title),
                          Item("&Prior Page", Command::PriorPage),
                          Item("&Next Page", Command::NextPage),
                          Item("&Delete Page", Command::DeletePage),
                          MenuSeparator(),
                          Item("Cut", Command::Cut),
                          Item("&Copy", Command::Copy),
                          Item("&Paste", Command::Paste),
                          Item("&Undo", Command::Undo),
                          MenuSeparator(),
                          Item("Te&xt", Command::TextMode, true),
                          Item("Pictur&e", Command::PictureMode),
                      }),
            Item("&Add", Command::Add),
            MenuPopup("&Search",
                      {
                          Item("Search &Titles...", Command::SearchTitles),
                          Item("Search &Notes...", Command::SearchNotes),
                          Item("&Re-Search Notes", Command::SearchAgain),
                      }),
            Item("Auto&Dial", Command::AutoDial),
            // File keeps its About item; Help has it too, where today's programs put it.
            MenuPopup("&Help",
                      {
                          Item("&Contents", Command::HelpContents),
                          Item("&Keys", Command::HelpKeys),
                          MenuSeparator(),
                          Item("&About Notebook...", Command::About),
                      }),
        },
    };
}

void RegisterNotebookMenu() {
    wsys::RegisterMenuTemplate(NotebookMenu());
}

}  // namespace ovnb
