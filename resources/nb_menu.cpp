/*
 * Describes the notebook's menu bar and registers it under kNotebookMenu. Each entry pairs a text
 * with the number that Id makes of a command, and the popups group these entries. Add and AutoDial
 * stand on the bar itself, without a popup, and carry commands of their own.
 */
#include "resources/nb_resources.h"
#include "wsys/menu.h"

namespace ovnb {
namespace {

// Lets the table name a Command and leaves the conversion to a number to this one place. An entry
// starts unchecked unless the caller passes true.
wsys::MenuItemTemplate Item(const char* text, Command command, bool checked = false) {
    return wsys::MenuItem(text, Id(command), checked);
}

}  // namespace

void RegisterNotebookMenu() {
    using wsys::MenuPopup;
    using wsys::MenuSeparator;
    // Merge and Import Cardfile carry the same command, so its handler cannot tell them apart by
    // number. Text is the only entry that starts checked. The key after a tab is display text; the
    // keys themselves are registered by RegisterNotebookAccelerators, so a changed key needs both
    // places. In the File popup each & letter occurs once, and a new entry there needs a free one.
    wsys::RegisterMenuTemplate(wsys::MenuTemplate{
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
                          Item("&Title...\tF6", Command::Title),
                          Item("&Prior Page\tPgUp", Command::PriorPage),
                          Item("&Next Page\tPgDn", Command::NextPage),
                          Item("&Delete Page", Command::DeletePage),
                          MenuSeparator(),
                          Item("Cut\tShift+Del", Command::Cut),
                          Item("&Copy\tCtrl+Ins", Command::Copy),
                          Item("&Paste\tShift+Ins", Command::Paste),
                          Item("&Undo\tAlt+BkSp", Command::Undo),
                          MenuSeparator(),
                          Item("Te&xt", Command::TextMode, true),
                          Item("Pictur&e", Command::PictureMode),
                      }),
            Item("&Add", Command::Add),
            MenuPopup("&Search",
                      {
                          Item("Search &Titles...\tF4", Command::SearchTitles),
                          Item("Search &Notes...", Command::SearchNotes),
                          Item("&Re-Search Notes\tF3", Command::SearchAgain),
                      }),
            Item("Auto&Dial", Command::AutoDial),
        },
    });
}

}  // namespace ovnb
