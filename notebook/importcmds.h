#pragma once

#include "resources/nb_commands.h"

// Merge (also Import Cardfile), Import Text File, Import ASCII Database and Import Binary File:
// the pages of another file added to the open notebook, each in its place in title order.
namespace ovnb {

void MergeOrImportCommand(Command command);

}  // namespace ovnb
