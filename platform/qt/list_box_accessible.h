#pragma once
// What a screen reader is told of a list box: a list whose children are its lines, each named
// by its text, selected and focused as the core says.

class QWidget;

namespace platform::qt {

class ListBoxWidget;

/// Makes Qt's accessibility ask us for list boxes (once; later calls do nothing).
void InstallListBoxAccessibility();
/// Drops what screen readers were given for the lines of `list`, whose lines have moved.
void ForgetListBoxLines(ListBoxWidget* list);

}  // namespace platform::qt
