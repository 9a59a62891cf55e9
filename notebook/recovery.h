#pragma once

#include <string>
#include <vector>

// Recovery files. When the session ends without anyone to answer (a signal: logout, shutdown,
// a closed terminal) and the notebook's changes cannot go into its own file (it has none, or
// another program changed that file since this notebook read it), its pages are saved into a
// recovery file in the directory the notebook started in, named after the notebook:
// FIRST-RECOVERED.NBK, UNTITLED-RECOVERED.NBK, then FIRST-RECOVERED2.NBK and so on. The next
// notebook started in that directory offers them.
namespace ovnb {

// A path in `directory` (the one the notebook started in) that no file has yet, for the pages
// of the notebook file `notebookName` (empty: an untitled notebook); empty when every such name
// is taken.
std::string NewRecoveryPath(const std::string& directory, const std::string& notebookName);
// The recovery files of `directory`, in name order.
std::vector<std::string> RecoveryFiles(const std::string& directory);

}  // namespace ovnb
