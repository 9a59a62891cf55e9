#pragma once

#include <cstdint>

#include "wsys/types.h"

// The current page: storing it away and bringing another in, the title list that mirrors the
// index, and moving between pages with the scroll bar, PgUp and PgDn and control letters.
namespace ovnb {

// Stores the current page's body in the TempFile when it changed and puts its entry at
// `position`; releases its picture. 0 after the message when it could not be stored.
int CommitPage(std::uint16_t position);
// Makes the page at `position` current: its entry, text and picture.
void LoadPage(std::uint16_t position);
// The current page becomes an empty new page without title.
void ClearPage();
// The main window's scroll bar: the pages as its range, the current one as its position.
void UpdatePageScroll();
// Moves between pages as the scroll bar reports; 0 when the old page could not be stored and
// stays current.
int ScrollPages(wsys::ScrollCode code, int position);
// One page back or forward, as a click on the scroll bar's arrow.
void StepPage(wsys::ScrollCode code);
// The title list made again from the index, its first line selected.
void FillTitleList();
// The title of the page just put at currentIndex into the title list there, selected.
void AddTitleLine();
// The list's line of the current page selected.
void SelectCurrentTitle();
// The user chose a line of the title list.
void TitleChosen();
// Control+A..Z: the next page whose title begins with that letter.
void JumpToLetter(char control);

}  // namespace ovnb
