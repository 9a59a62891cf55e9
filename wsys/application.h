#pragma once

// The window system's start: the Qt application object, made once for the process, and the
// desktop session's end.
namespace wsys {

// Creates the application when there is none yet (tests make their own). When the desktop
// session asks to end, every top-level window gets QueryEndSession and one can refuse.
void InitializeWindowSystem(int& argc, char** argv);

// Asks every top-level window whether the session may end; false when one refuses.
bool QueryEndSession();

}  // namespace wsys
