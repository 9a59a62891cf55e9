#pragma once

// The window system's start: the Qt application object, made once for the process.
namespace wsys {

// Creates the application when there is none yet (tests make their own).
void InitializeWindowSystem(int& argc, char** argv);

}  // namespace wsys
