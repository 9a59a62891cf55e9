#include "shell/about.h"

#include "wsys/dialog.h"

namespace ov {
namespace {

// Its one button closes it.
struct AboutBox {
    wsys::InitialFocus Initialise(wsys::WindowHandle) { return wsys::InitialFocus::FirstControl; }
    void OnCommand(wsys::WindowHandle dialog, int, wsys::Notify) {
        wsys::EndDialog(dialog, wsys::kIdOk);
    }
};

}  // namespace

void ShowAboutBox(wsys::WindowHandle owner) {
    AboutBox box;
    wsys::RunDialog("AboutBox", owner, box);
}

}  // namespace ov
