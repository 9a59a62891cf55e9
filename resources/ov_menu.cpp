#include "resources/ov_resources.h"

#include "wsys/menu.h"

namespace ov {

using wsys::MenuItem;
using wsys::MenuPopup;
using wsys::MenuSeparator;

// The menu bar of the scheduler's main window. The Juggle popup must stay the fourth entry:
// the list views grey it by position.
void RegisterSchedulerMenu() {
    wsys::RegisterMenuTemplate(wsys::MenuTemplate{
        "OrvandelMenu",
        {
            MenuPopup("&File",
                      {
                          MenuItem("&Print today's schedule", 4),
                          MenuItem("Prin&t selected schedule", 3),
                          MenuSeparator(),
                          MenuItem("E&xit", 25),
                          MenuItem("A&bout Orvandel...", 26),
                      }),
            MenuPopup("&Edit",
                      {
                          MenuItem("&Insert New Activity\tInsert", 20),
                          MenuItem("&Refine Selected Activity\tEnter", 19),
                          MenuItem("&Delete Selected Activity\tDelete", 21),
                          MenuSeparator(),
                          MenuItem("&Mark Event Completed\tSpaceBar", 55),
                          MenuItem("&Fix Event Time\tF2", 53),
                          MenuItem("&Highlight Activity\tF3", 54),
                      }),
            MenuPopup("&Select",
                      {
                          MenuItem("Prior event\tUp", 7),
                          MenuItem("Next event\tDown", 8),
                          MenuItem("Prior schedule\tLeft", 6),
                          MenuItem("Next schedule\tRight", 5),
                          MenuItem("Prior page\tPageUp", 27),
                          MenuItem("Next page\tPageDn", 28),
                          MenuItem("Today\tHome", 24),
                          MenuItem("Prior day\t-", 18),
                          MenuItem("Next day\t+", 17),
                          MenuItem("Prior week\tF7", 13),
                          MenuItem("Next week\tF8", 14),
                          MenuItem("Specific &Date...\tF9", 52),
                      }),
            MenuPopup("&Juggle",
                      {
                          MenuItem("Move event earlier in day\tCtrl+Up", 11),
                          MenuItem("Move event later in day\tCtrl+Down", 12),
                          MenuItem("Move event prior schedule\tCtrl+Left", 10),
                          MenuItem("Move event next schedule\tCtrl+Right", 9),
                          MenuItem("Move event prior week\tCtrl+F7", 15),
                          MenuItem("Move event next week\tCtrl+F8", 16),
                      }),
            MenuPopup("Sche&dules",
                      {
                          MenuItem("&Single schedule", 31),
                          MenuItem("&Multiple schedules", 32),
                          MenuItem("&Activities list", 33),
                          MenuItem("&Week at a Glance...", 35),
                          MenuSeparator(),
                          MenuItem("Number of schedules", 41, false, true),
                          MenuItem("&2", 43),
                          MenuItem("&3", 44),
                          MenuItem("&4", 45),
                          MenuItem("&5", 46),
                          MenuItem("&6", 47),
                          MenuItem("&7", 48),
                      }),
            MenuItem("&Notebook", 62),
            MenuItem("&Calendar", 51),
            MenuPopup("&Options",
                      {
                          MenuItem("Se&t Defaults...", 61),
                      }),
        },
    });
}

}  // namespace ov
