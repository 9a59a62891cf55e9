#pragma once

#include <memory>
#include <string>

#include "foundation/types.h"
#include "wsys/printer.h"
#include "wsys/types.h"

// Printing one day on the profile's printer: page 1 holds a header and the schedules of the
// day and the next day; page 2, when the user asks for it, a three-month calendar around the
// day and the highlighted events of the coming months. Positions are in the printer's pixels,
// from its character cell: c is the average character width, h the row height.
namespace ov {

inline constexpr int kCalendarDays = 91;

// The whole job; 1 on success, 0 after a message. The question box is owned by `owner`.
int PrintDay(wsys::WindowHandle owner, DayNumber day);

// The printer that the profile's "device" entry of [windows] names, or none. With no entry,
// a PDF file in the user's documents folder is written there first, and its path is put into
// `newDefaultFile`.
std::unique_ptr<wsys::PrinterSurface> OpenDefaultPrinter(std::string& newDefaultFile);

int PrintPages(wsys::PrinterSurface& printer, wsys::WindowHandle owner, DayNumber day);
// Returns the y below the header.
int PrintPageHeader(wsys::PrinterSurface& printer, const wsys::Rect& page, int c, int h,
                    DayNumber day);
// Returns the y after the last row, or 0 when the day or a sheet failed (after a message).
// Rows that would pass the page's bottom go on to a new sheet.
int PrintDaySchedule(wsys::PrinterSurface& printer, int x, int y, int c, int h, DayNumber day);
// Returns the y of the last week's row.
int PrintCalendar(wsys::PrinterSurface& printer, int x, int y, int c, int h, DayNumber day);
// Returns 0 when a day could not be made (after a message), else 1.
int PrintFutureHighlights(wsys::PrinterSurface& printer, int x, int y, int c, int h, DayNumber day,
                          Status& status);
void PrintEntryLine(wsys::PrinterSurface& printer, LocalRef entry, int x, int y);

}  // namespace ov
