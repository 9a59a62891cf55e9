#pragma once

// The page commands of the Edit menu and the menu bar: Add, Title and Delete Page.
namespace ovnb {

// A new page after asking its title (and, on a page still without one, this page's first).
void AddPage();
// A new title for the current page, which moves to its place in title order.
void RetitlePage();
// Deletes the current page after asking; the last one left becomes an empty untitled page.
void DeletePage();

}  // namespace ovnb
