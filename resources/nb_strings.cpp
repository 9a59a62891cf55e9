/*
 * Holds the notebook's message texts and finds them by resource number. The table pairs each
 * number with a literal, and the lookup walks it from the front. A "%%" comes back as it stands,
 * for the caller to fill in. The views point at literals, so they stay valid for the whole run.
 */
#include "resources/nb_strings.h"

#include <array>
#include <utility>

namespace ovnb {
namespace {

// The numbers must agree with the Text enum, which nothing here checks. The size is written out: a
// 43rd entry does not compile until it is raised, while a size too large adds pairs of 0 and an
// empty text, which the lookup never returns because the real entry 0 comes first.
constexpr std::array<std::pair<int, std::string_view>, 42> kStrings{{
    {0, "Delete \"%%\"?"},
    {1, "Ok to create the file?"},
    {2, "Save current changes: %%"},
    {3, "About..."},
    {4, " Note Pages"},
    {5, " Note Page"},
    {6, "(untitled)"},
    {7, "Orvandel Notebook data"},
    {8, "Orvandel Notebook"},
    {9, "Orvandel Notebook"},
    {10, "Please pick up the phone.  Ok to continue?"},
    {11, "Orvandel Notebook"},
    {16, "Cannot dial number."},
    {17, "Not enough memory to print picture."},
    {18, "Not enough memory."},
    {19, "Replace existing %%"},
    {20, "Not a valid filename."},
    {21, "There is no text in the clipboard."},
    {22, "No text is selected."},
    {23, "Not enough disk space to save file."},
    {24, "Cannot create temp file.  You cannot make changes."},
    {25, "Not enough memory.  Notes not saved."},
    {26, "Not enough disk space to save current note."},
    {27, "Cannot open temp file.  Notes not saved."},
    {28, "Not enough memory to read picture."},
    {29, "Not enough memory to run Orvandel Notebook."},
    {30, "Not a valid Notebook file."},
    {31, "Cannot find %%"},
    {32, "Not enough memory to read Note Page."},
    {33, "Cannot print."},
    {34, "There is no picture in the clipboard."},
    {35, "There is no modem connected."},
    {36, "Not able to print pictures."},
    {37, "Cannot create %%"},
    {38, "Not enough memory to print."},
    {39, "Not enough disk space to print."},
    {40, "%%"},
    {41, "NBK"},
    {42, "Not a pure ASCII file."},
    {43, "Cannot open %%"},
    {44,
     "%% has been changed by another notebook or program since this notebook read it.  "
     "Replace it with the pages shown here?  (No saves them under another name.)"},
    {45,
     "Changes of a notebook that were not saved when the session ended are kept in %%.  "
     "Open them now?  (No deletes them; Cancel keeps them for the next start.)"},
}};

}  // namespace

std::string_view NotebookString(int number) {
    // The number is no index, as 12 to 15 are not in the table: number 16 stands at index 12.
    for (const auto& [n, text] : kStrings) {
        if (n == number) return text;
    }
    return {};
}

}  // namespace ovnb
