#include "wsys/automation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/clock.h"
#include "tests/wsys/fixture.h"
#include "wsys/accel.h"
#include "wsys/dialog.h"
#include "wsys/menu.h"

namespace wsys {
namespace {

// A tiny program in the old style: a main window that shows the time and a tick count,
// re-arms its timer for the next whole minute at every tick, asks before closing and has a
// dialog with one field.
class TinyProgram {
  public:
    static int Run() {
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
            if (TranslateAccelerator(main, keys, message)) continue;
            TranslateMessage(message);
            DispatchMessage(message);
        }
        return static_cast<int>(message.wParam);
    }

  private:
    static void ArmTimer(WindowHandle window) {
        ov::LocalTime now = ov::ReadLocalTime();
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
                KillTimer(m.window, 1);
                ArmTimer(m.window);
                InvalidateWindow(m.window, true);
                return 0;
            case MessageKind::Paint:
                Paint(m.window);
                return 0;
            case MessageKind::Command:
                return Command(m);
            case MessageKind::Close: {
                ov::MessageBoxRequest box{"Close Tiny?", "Tiny", ov::BoxButtons::YesNo,
                                          ov::BoxIcon::Question};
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
        if (m.wParam == 25) PostMessage(m.window, MessageKind::Close);
        if (m.wParam != 10) return 0;
        WindowHandle main = m.window;
        DialogBox("NameBox", main, [main](const Message& d) -> std::intptr_t {
            if (d.kind == MessageKind::Timer) return 0;
            if (d.kind != MessageKind::Command) return d.kind == MessageKind::InitDialog ? 1 : 0;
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

class AutomationTest : public test::WindowTest {
  protected:
    std::vector<std::string> RunScript(const std::string& script) {
        std::string path = ::testing::TempDir() + "automation_test_script.txt";
        std::ofstream(path) << script;
        std::ostringstream out;
        exitCode = RunAutomation(path, &TinyProgram::Run, out);
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    int exitCode = -1;
};

bool Has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

TEST_F(AutomationTest, ScriptDrivesTicksKeysDialogsAndBoxes) {
    std::vector<std::string> lines = RunScript(
        "clock 1990-03-12 09:41:30\n"
        "dump\n"
        "tick 2\n"
        "dump\n"
        "key F2\n"
        "type Ann\n"
        "tick\n"
        "dump\n"
        "key Enter\n"
        "dump\n"
        "key Keypad+\n"
        "dump menu\n"
        "frobnicate\n"
        "answer no\n"
        "close\n"
        "dump\n");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_TRUE(Has(lines[0], "\"class\": \"Tiny\"")) << lines[0];
    EXPECT_TRUE(
        Has(lines[0],
            "{\"x\": 8, \"text\": \"09:41 ticks 0\", \"font\": \"normal\", \"grey\": false, "
            "\"inverted\": false}"))
        << lines[0];
    EXPECT_TRUE(Has(lines[0], "\"text\": \"nobody\", \"font\": \"strike\"")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "09:43 ticks 2")) << lines[1];
    // Inside the dialog: the tick still reaches the main window.
    EXPECT_TRUE(Has(lines[2], "09:44 ticks 3")) << lines[2];
    EXPECT_TRUE(Has(lines[3], "{\"dialog\": \"NameBox\"")) << lines[3];
    EXPECT_TRUE(
        Has(lines[3],
            "{\"id\": 5, \"kind\": \"edit\", \"text\": \"Ann\", \"checked\": 0, \"enabled\": true, "
            "\"focus\": true}"))
        << lines[3];
    EXPECT_TRUE(Has(lines[4], "\"text\": \"Ann\", \"font\": \"strike\"")) << lines[4];
    EXPECT_EQ(lines[5], "{\"beep\": true}");
    EXPECT_TRUE(
        Has(lines[6], "{\"popup\": \"&File\", \"command\": 10, \"text\": \"&Name...\\tF2\""))
        << lines[6];
    EXPECT_TRUE(Has(lines[6], "{\"popup\": \"System\", \"command\": 1006")) << lines[6];
    EXPECT_TRUE(Has(lines[7], "\"error\": \"unknown command\", \"line\": 13")) << lines[7];
    EXPECT_EQ(
        lines[8],
        "{\"box\": {\"caption\": \"Tiny\", \"text\": \"Close Tiny?\", \"buttons\": \"yesno\", "
        "\"icon\": \"question\", \"systemModal\": false, \"answer\": \"no\", \"defaulted\": "
        "false}}");
    EXPECT_TRUE(Has(lines[9], "\"class\": \"Tiny\"")) << "the window stays after the refusal";
    // End of script: closed as by `close`; the box takes its default button, Yes.
    EXPECT_TRUE(Has(lines[10], "\"answer\": \"yes\", \"defaulted\": true")) << lines[10];
    EXPECT_EQ(lines[11], "{\"exit\": 4}");
    EXPECT_EQ(exitCode, 4);
}

TEST_F(AutomationTest, EndOfScriptInsideADialogCancelsItAndCloses) {
    std::vector<std::string> lines = RunScript("key F2\ntype Bob\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Has(lines[0], "\"box\"")) << lines[0];
    EXPECT_EQ(lines[1], "{\"exit\": 4}");
}

}  // namespace
}  // namespace wsys
