#pragma once

// A tiny program in the old style for the automation driver's tests: a main window ("Tiny")
// that shows the time, the minute ticks and a name; F2 opens a dialog for the name, Keypad+
// beeps, command 99 is an internal error; closing asks first and the exit code is 4. Its
// commands 10, 11, 25 and 99 are named Name, Beep, Exit and Fail.
namespace wsys::test {

int RunTinyProgram();

}  // namespace wsys::test
