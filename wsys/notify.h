#pragma once

#include <string>

// Desktop notifications: the freedesktop notification service on the session bus shows them
// beside the program's own windows, also when those are minimised or on another workspace.
// With no bus or no service nothing is shown and nothing is reported; the program's boxes stay
// the place where the user answers.
namespace wsys {

// 0: no notification.
using NotificationId = unsigned;

// Shows a notification of the program that stays until it is withdrawn. Texts are the
// program's own (Latin-1); the body is shown as plain text. Never waits for the service.
NotificationId ShowDesktopNotification(const std::string& summary, const std::string& body);
// Takes a notification away again (nothing for 0 or one that is gone).
void WithdrawDesktopNotification(NotificationId id);

}  // namespace wsys
