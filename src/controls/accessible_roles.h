#pragma once

class QAbstractButton;
class QWidget;

namespace quillfox {

// Roles for screen readers where Qt's own do not say what a control is.

// A top-level window of the program: a frameless QWidget would otherwise be announced as a
// "filler" (a client area) instead of a window.
void UseWindowRole(QWidget* window);

// A button that stays pressed until it is pressed again: announced as a button that is pressed
// or not, not as a check box, which is what Qt makes of a checkable tool button.
void UseToggleButtonRole(QAbstractButton* button);

} // namespace quillfox
