#pragma once

// Finding pages. Search Titles looks for a text in the page titles, Search Notes in the page
// texts, and Re-Search Notes repeats the last notes search from the end of the selection. Both
// ignore case and begin with the page after the current one (the current page comes last), so
// that searching again walks through every hit.
namespace ovnb {

void SearchTitlesCommand();
void SearchNotesCommand();
void SearchAgainCommand();
// A new notebook forgets the last notes search.
void ForgetNotesSearch();

}  // namespace ovnb
