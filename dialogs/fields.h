#pragma once

#include <optional>
#include <string>

#include "wsys/types.h"

// The date, time and duration fields of the scheduler's dialogs, read when they lose the focus.
namespace ov {

enum class FieldKind { Duration, Time, Date };

// Reads the field: at most 19 characters, trimmed, parsed as its kind is; a blank optional
// field is 0. A field that was read is rewritten in the program's own format. An unreadable
// one beeps, keeps the focus and shows in the dialog what the field takes, and gives nothing.
std::optional<int> ReadField(wsys::WindowHandle dialog, int id, FieldKind kind, bool optional);
// What the dialog shows when a field of the kind refuses `typed` (trimmed): why, and what it
// takes.
std::string RefusalHint(FieldKind kind, bool optional, const std::string& typed);
// The field's value as the program writes it; empty for 0 (a duration shows ":00").
std::string FormatField(FieldKind kind, int value);

}  // namespace ov
