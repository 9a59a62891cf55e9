#pragma once

#include "wsys/types.h"

// The end of the session as the system announces it to a program, by signal: SIGTERM (logout,
// shutdown), SIGHUP (its terminal closed) and SIGINT (Ctrl+C in it) become an EndSession
// message, so that the program ends as it does on closing, with its save.
namespace wsys {

// From now on each of those signals posts EndSession to `window`, with the signal in wParam.
void PostEndSignalsTo(WindowHandle window);

}  // namespace wsys
