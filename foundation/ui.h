#pragma once

#include <string>

#include "foundation/types.h"

// What the core asks of the user interface. The program frame installs the real one at
// start-up; tests install recorders. Without one, boxes go to standard error.
namespace ov {

enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Warning, Information, Question, Stop };
enum class BoxAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    bool systemModal = false;
    int defaultButton = 1;  // 1-based position among the buttons
};

// The answer of a box whose default button is pressed.
BoxAnswer DefaultAnswer(const MessageBoxRequest& box);

class UserInterface {
  public:
    virtual ~UserInterface() = default;
    virtual BoxAnswer ShowMessageBox(const MessageBoxRequest& box) = 0;
    virtual void Beep() = 0;
    // Shows the hourglass and returns a token for the cursor it replaced.
    virtual int ShowWaitCursor() = 0;
    virtual void RestoreCursor(int previous) = 0;
    // Called when the program must end at once; it may print or unwind, but must not return
    // normally to keep working (the caller ends the process if it does).
    virtual void EndProgram(int code) = 0;
};

// The views' side of the store and engine: repaint requests and questions about windows.
class ViewHooks {
  public:
    virtual ~ViewHooks() = default;
    // Redraw the rows of one activity on one day (day 0: on every shown day).
    virtual void RepaintActivityRows(Handle activity, DayNumber day) = 0;
    virtual bool IsDayShown(DayNumber day) = 0;
    // An activity-list link is going away; a view that selected it forgets it.
    virtual void ActivityListLinkRemoved(LocalRef link) = 0;
};

// Installs an interface for the rest of the run (null: back to the standard-error default).
void InstallUserInterface(UserInterface* ui);
UserInterface& UI();
void InstallViewHooks(ViewHooks* hooks);
ViewHooks& Views();

// Ends the process at once with the code, after the installed interface had its say.
[[noreturn]] void EndProgram(int code);

}  // namespace ov
