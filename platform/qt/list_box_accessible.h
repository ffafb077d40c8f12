#pragma once
// What a screen reader is told of a list box: a list whose children are its lines, each named
// by its text, selected and focused as the core says.

class QAccessibleInterface;

namespace platform::qt {

class ListBoxWidget;

/// The interface a screen reader is given for `list` (accessible_interfaces.cpp hands it out).
QAccessibleInterface* NewListBoxAccessible(ListBoxWidget* list);
/// Tells screen readers that the user is on line `index` of `list`: it has the focus, and is
/// selected if the list says so.
void TellOfLineReached(ListBoxWidget* list, int index);
/// Drops what screen readers were given for the lines of `list`, whose lines have moved.
void ForgetListBoxLines(ListBoxWidget* list);

}  // namespace platform::qt
