#pragma once

#include <QString>

class QWidget;

namespace quillfox {

class TRegionBt;
struct RegionButtonPictures;

// A button of a borderless window's own title bar (close, minimize): a region button with the
// given pictures and hint, the hint and the hand cursor only over its hot region, and the
// pointer nudged down while it is pressed. The caller places it and connects its click.
TRegionBt* NewTitleBarButton(QWidget* titlePanel, const char* objectName,
                             const RegionButtonPictures& pictures, const QString& hint);

// Escape and the platform's close keys (Ctrl+W) close `window`: the keyboard's way to what the
// title bar's close button does with the mouse.
void AddCloseShortcuts(QWidget* window);

} // namespace quillfox
