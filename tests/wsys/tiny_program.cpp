/*
 * Gives the automation tests a small but whole program to drive: Run registers the class and
 * templates, makes the window and pumps messages until the quit message, whose number it returns.
 * Menu items and accelerators reach Procedure as Command messages, which open the dialog, beep or
 * post Close. The timer changes ticks, the time-change message and the dialog change name, and
 * each invalidates the window so that Paint draws the new values. Closing runs from the question
 * through DestroyWindow and Destroy to the quit message that ends the loop.
 */
#include "tests/wsys/tiny_program.h"

#include <cstdio>

#include "foundation/clock.h"
#include "foundation/report.h"
#include "foundation/ui.h"
#include "wsys/accel.h"
#include "wsys/commandnames.h"
#include "wsys/dialog.h"
#include "wsys/menu.h"
#include "wsys/paint.h"
#include "wsys/queue.h"
#include "wsys/window.h"

namespace wsys::test {
namespace {

// A tiny program in the old style: a main window that shows the time and a tick count,
// re-arms its timer for the next whole minute at every tick, asks before closing and has a
// dialog with one field.
class TinyProgram {
  public:
    static int Run() {
        // The class and the templates are registered once per process, however often Run is
        // called; the flag outlives the call.
        static bool registered = false;
        if (!registered) {
            RegisterClass(WindowClass{"Tiny", &TinyProgram::Procedure});
            RegisterMenuTemplate(
                MenuTemplate{"TinyMenu",
                             {MenuPopup("&File", {MenuItem("&Name...\tF2", 10), MenuSeparator(),
                                                  MenuItem("E&xit", 25)})}});
            RegisterAcceleratorTemplate(AccelTemplate{"TinyKeys", {{"F2", 10}, {"Keypad+", 11}}});
            RegisterDialogTemplate(
                DialogTemplate{"NameBox",
                               Rect{10, 10, 130, 60},
                               "",
                               {Control(ControlKind::Label, -1, "&Name:", 5, 8, 30, 10),
                                Control(ControlKind::Edit, 5, "", 40, 6, 60, 12),
                                Control(ControlKind::DefaultButton, 1, "OK", 20, 30, 40, 14),
                                Control(ControlKind::Button, 2, "Cancel", 70, 30, 40, 14)}});
            registered = true;
        }
        RegisterCommandNames({{10, "Name"}, {11, "Beep"}, {25, "Exit"}, {99, "Fail"}});
        // Both values are static and keep what an earlier run left, so they are reset before the
        // new window can paint them.
        ticks = 0;
        name = "nobody";
        CreateParams params;
        params.className = "Tiny";
        params.title = "Tiny";
        params.menu = LoadMenu("TinyMenu");
        params.visible = true;
        WindowHandle main = CreateWindow(params);
        AccelHandle keys = LoadAccelerators("TinyKeys");
        Message message;
        while (GetMessage(message)) {
            // A key that was turned into a command, or swallowed because its item is greyed, must
            // not be dispatched as a key as well.
            if (TranslateAccelerator(main, keys, message)) continue;
            TranslateMessage(message);
            DispatchMessage(message);
        }
        return static_cast<int>(message.wParam);
    }

  private:
    static void ArmTimer(WindowHandle window) {
        ov::LocalTime now = ov::ReadLocalTime();
        // The wait is what is left of the current minute in milliseconds: at 12.34 seconds past it
        // is 60000 - 12340 = 47660. On the minute it is a full 60000, and at 59.99 seconds still
        // 10, so it does not reach zero.
        SetTimer(window, 1,
                 static_cast<unsigned>(60000 - (now.second * 1000 + now.hundredths * 10)));
    }

    static std::intptr_t Procedure(const Message& m) {
        switch (m.kind) {
            case MessageKind::Create:
                ArmTimer(m.window);
                return 0;
            case MessageKind::Timer:
                ++ticks;
                // The period set last time was the rest of an earlier minute, so the timer is
                // stopped and armed anew with a fresh reading of the clock.
                KillTimer(m.window, 1);
                ArmTimer(m.window);
                InvalidateWindow(m.window, true);
                return 0;
            case MessageKind::Paint:
                Paint(m.window);
                return 0;
            case MessageKind::TimeChange:
                name = "time changed";
                InvalidateWindow(m.window, true);
                return 0;
            case MessageKind::Command:
                return Command(m);
            case MessageKind::Close: {
                ov::MessageBoxRequest box{"Close Tiny?", "Tiny", ov::BoxButtons::YesNo,
                                          ov::BoxIcon::Question};
                // Any answer but Yes leaves the window standing, because returning here keeps
                // Close from DefWindowProc, whose handling would destroy it.
                if (ov::UI().ShowMessageBox(box) == ov::BoxAnswer::Yes) DestroyWindow(m.window);
                return 0;
            }
            case MessageKind::Destroy:
                PostQuitMessage(4);
                return 0;
            default:
                return DefWindowProc(m);
        }
    }

    static std::intptr_t Command(const Message& m) {
        if (m.wParam == 11) ov::UI().Beep();
        if (m.wParam == 99) ov::InternalError("tiny", 12);
        // Posted, not sent: the question comes up from the message loop after this command has
        // returned, by the same path as any other Close.
        if (m.wParam == 25) PostMessage(m.window, MessageKind::Close);
        if (m.wParam != 10) return 0;
        WindowHandle main = m.window;
        DialogBox("NameBox", main, [main](const Message& d) -> std::intptr_t {
            if (d.kind == MessageKind::Timer) return 0;
            if (d.kind != MessageKind::Command) return d.kind == MessageKind::InitDialog ? 1 : 0;
            // The field is read before EndDialog, while the dialog is still there; Cancel (2)
            // skips this and leaves name as it was.
            if (d.wParam == 1) name = GetDlgItemText(d.window, 5);
            if (d.wParam == 1 || d.wParam == 2) EndDialog(d.window, static_cast<int>(d.wParam));
            InvalidateWindow(main, true);
            return 1;
        });
        return 0;
    }

    static void Paint(WindowHandle window) {
        PaintSurface surface = BeginPaint(window);
        ov::LocalTime now = ov::ReadLocalTime();
        char text[64];
        if (IsIconic(window)) {
            std::snprintf(text, sizeof text, "%d:%02d", now.hour, now.minute);
            // Centred on x = 16, the middle of an icon 32 pixels wide.
            surface.SetTextAlign(TextAlign::Centre);
            surface.TextOut(16, 0, text);
            return EndPaint(surface);
        }
        std::snprintf(text, sizeof text, "%02d:%02d ticks %d", now.hour, now.minute, ticks);
        surface.TextOut(8, 0, text);
        Font strike;
        strike.strikeOut = true;
        surface.SelectFont(strike);
        surface.TextOut(8, 20, name);
        EndPaint(surface);
    }

    static inline int ticks = 0;
    static inline std::string name;
};

}  // namespace

int RunTinyProgram() {
    return TinyProgram::Run();
}

}  // namespace wsys::test
