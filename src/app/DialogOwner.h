#pragma once

class QWidget;

// Where a box or dialog opened now belongs: with the window the operator is working in, and above it.
// Work windows stay on top of the others, so a box that belongs to no window, or to one that is not on
// top, opens beneath them and the program looks frozen.
namespace DialogOwner {

// Starts following which windows the operator works in. Called once the application exists; calling
// it again does nothing.
void Track();
// The window a box opened now belongs to: `preferred`'s window when it is shown, else the active modal
// dialog, else the active window, else the window the operator worked in last that is still shown
// (right after a file dialog closes no window is active for a moment). Null only when no window is
// shown at all.
QWidget* Current(QWidget* preferred = nullptr);
// Makes `dialog` stay on top when `owner`'s window does, so it opens above it.
void KeepAbove(QWidget* dialog, const QWidget* owner);

} // namespace DialogOwner
