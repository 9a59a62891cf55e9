/*
 * Builds the notebook's dialogs as plain data and hands them to the window system. Two helpers
 * cover the layouts that occur more than once, the pair of file dialogs and the four one-line text
 * dialogs; the others are written out in the table. NotebookDialogTemplates makes the whole list
 * afresh on each call and keeps nothing, and RegisterNotebookDialogs passes it on one template at
 * a time. Control numbers have meaning only within one dialog: 4 is the text field in one, the
 * page count in another and the number to dial in a third.
 */
#include <string>

#include "resources/nb_resources.h"
#include "wsys/dialog.h"

namespace ovnb {
namespace {

using wsys::Control;
using wsys::ControlKind;

// Turns a corner and a size into the two corners that Rect holds: At(10, 10, 148, 116) gives 10,
// 10, 158, 126. Controls are given by their size directly and do not go through it.
wsys::Rect At(int x, int y, int width, int height) {
    return wsys::Rect{x, y, x + width, y + height};
}

// The open dialog (Open) and its twin for merging and imports.
wsys::DialogTemplate FileListDialog(const char* name, const char* caption, wsys::Rect place,
                                    const char* fieldLabel, int filesLabelId, int directoryX,
                                    const char* button, int buttonWidth) {
    // The field, the directory and the list have the same numbers in both dialogs, so the same
    // code can address them in either. The buttons start at 88 in a dialog 148 wide, so
    // buttonWidth must stay below 60.
    return wsys::DialogTemplate{
        name,
        place,
        caption,
        {
            Control(ControlKind::Label, -1, fieldLabel, 5, 4, 76, 10),
            Control(ControlKind::Edit, kFileNameField, "", 5, 17, 100, 12),
            Control(ControlKind::Label, filesLabelId, "&Files in", 5, 39, 38, 10),
            Control(ControlKind::Label, kDirectoryLabel, "", directoryX, 39, 98, 12),
            Control(ControlKind::ListBox, kFileList, "", 5, 53, 70, 57),
            Control(ControlKind::DefaultButton, 1, button, 88, 62, buttonWidth, 16),
            Control(ControlKind::Button, 2, "Cancel", 88, 87, buttonWidth, 16),
        },
    };
}

// A label, a one-line field and OK and Cancel.
wsys::DialogTemplate TextDialog(const char* name, const char* caption, int width, const char* label,
                                int fieldX, int fieldWidth, int okX, int cancelX) {
    // The label's width follows from the field: it starts at 4 and is fieldX - 6 wide, so it ends
    // two units short of the field. With fieldX 86 it is 80 wide and ends at 84. The button
    // positions are not derived; the callers pass values that centre the pair, as 60 and 120 in a
    // width of 220 leave 60 on both sides.
    return wsys::DialogTemplate{
        name,
        At(25, 25, width, 44),
        caption,
        {
            Control(ControlKind::Label, 3, label, 4, 8, fieldX - 6, 10),
            Control(ControlKind::Edit, kTextField, "", fieldX, 6, fieldWidth, 12),
            Control(ControlKind::DefaultButton, 1, "OK", okX, 24, 40, 14),
            Control(ControlKind::Button, 2, "Cancel", cancelX, 24, 40, 14),
        },
    };
}

}  // namespace

std::vector<wsys::DialogTemplate> NotebookDialogTemplates() {
    // The list does not follow the dialogs' numbers (Merge, "6", comes second), so a dialog has to
    // be found by its name and not by its position here.
    return {
        FileListDialog(kOpenDialog, "Open", At(10, 10, 148, 116), "Open File &Name:", 6, 44,
                       "&Open", 40),
        FileListDialog(kMergeDialog, "Merge", At(12, 11, 148, 116), "File &Name:", -1, 45, "&Merge",
                       50),
        wsys::DialogTemplate{
            kSaveDialog,
            At(20, 20, 180, 53),
            "Save As",
            {
                Control(ControlKind::Label, -1, "Save File &Name As:", 6, 5, 85, 12),
                Control(ControlKind::Edit, kFileNameField, "", 6, 19, 104, 12),
                Control(ControlKind::DefaultButton, 1, "OK", 123, 19, 40, 14),
                Control(ControlKind::Button, 2, "Cancel", 123, 36, 40, 14),
                Control(ControlKind::Label, kDirectoryLabel, "", 90, 5, 79, 12),
            },
        },
        TextDialog(kTitleDialog, "Title", 220, "&Current Page Title:", 86, 125, 60, 120),
        TextDialog(kNewTitleDialog, "Add", 192, "&New Page Title:", 66, 125, 46, 106),
        TextDialog(kSearchTitlesDialog, "Search Titles", 134, "&Search for:", 60, 68, 22, 72),
        TextDialog(kSearchNotesDialog, "Search Notes", 134, "&Search for:", 60, 68, 22, 72),
        wsys::DialogTemplate{
            kAboutDialog,
            At(25, 25, 225, 130),
            "About Notebook",
            {
                Control(ControlKind::CentredLabel, -1, "Orvandel Notebook", 0, 12, 225, 8),
                Control(ControlKind::CentredLabel, -1, "Version 2.0", 0, 26, 225, 8),
                Control(ControlKind::BlackRect, -1, "", 20, 44, 185, 1),
                Control(ControlKind::CentredLabel, kAboutPageCount, "", 0, 56, 225, 8),
                Control(ControlKind::DefaultButton, 1, "OK", 92, 104, 40, 14),
            },
        },
        wsys::DialogTemplate{
            kAbortDialog,
            At(20, 20, 90, 64),
            "Notebook",
            {
                Control(ControlKind::CentredLabel, -1, "Sending", 0, 8, 90, 8),
                Control(ControlKind::CentredLabel, kAbortFileName, "", 0, 18, 90, 8),
                Control(ControlKind::CentredLabel, -1, "to printer.", 0, 28, 90, 8),
                Control(ControlKind::DefaultButton, 2, "Cancel", 29, 44, 32, 14),
            },
        },
        wsys::DialogTemplate{
            kAutoDialDialog,
            At(25, 25, 142, 92),
            "AutoDial",
            {
                Control(ControlKind::Label, 3, "Auto&Dial:", 4, 8, 38, 10),
                Control(ControlKind::Edit, kDialNumberField, "", 43, 6, 90, 12),
                Control(ControlKind::Label, 5, "&Type", 4, 24, 48, 10),
                Control(ControlKind::Radio, kToneButton, "Tone", 54, 22, 44, 12),
                Control(ControlKind::Radio, kPulseButton, "Pulse", 106, 22, 34, 12),
                Control(ControlKind::Label, 8, "&Port", 4, 40, 48, 10),
                Control(ControlKind::Radio, kCom1Button, "COM1", 54, 38, 44, 12),
                Control(ControlKind::Radio, kCom2Button, "COM2", 106, 38, 34, 12),
                Control(ControlKind::Label, 11, "&Baud Rate", 4, 56, 48, 10),
                Control(ControlKind::Radio, kFastButton, "1200", 54, 54, 44, 12),
                Control(ControlKind::Radio, kSlowButton, "300", 106, 54, 34, 12),
                Control(ControlKind::DefaultButton, 1, "OK", 24, 72, 38, 14),
                Control(ControlKind::Button, 2, "Cancel", 76, 72, 38, 14),
            },
        },
    };
}

void RegisterNotebookDialogs() {
    // The loop keeps the returned vector alive until it ends, so the reference is valid during
    // each registration.
    for (const wsys::DialogTemplate& dialog : NotebookDialogTemplates())
        wsys::RegisterDialogTemplate(dialog);
}

}  // namespace ovnb
