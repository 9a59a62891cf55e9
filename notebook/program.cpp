/*
 * Builds the single ProgramState on first use; resetting it also destroys the open notebook.
 */
#include "notebook/program.h"

namespace ovnb {

ProgramState& Program() {
    static ProgramState state;
    return state;
}

void ResetProgram() {
    Program() = ProgramState{};
}

}  // namespace ovnb
