#pragma once

#include "controls/region_bt_pictures.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <array>

namespace quillfox {

// The close button (41 x 17): normal, over, push, disable, mask and clip images.
RegionButtonPictures CloseButtonPictures();
// The minimize button (25 x 17): all those but disable.
RegionButtonPictures MinimizeButtonPictures();

// The main window's image list: 0 headlines, 1 the topic prompt, 2 editions, 3 ... 11 the nine
// topics in table order. 16 x 16 with sharp variants for high-density screens.
inline constexpr int kImageListCount = 12;
inline constexpr int kImageHeadline = 0;
inline constexpr int kImagePrompt = 1;
inline constexpr int kImageEdition = 2;
inline constexpr int kImageFirstTopic = 3;
QIcon ImageListIcon(int index);
QList<QIcon> MainImageList();

// The description window's tool images; each icon holds the normal picture, the hot one as
// its active mode and the disabled one as its disabled mode.
enum class BrowserTool { Back, Forward, Stop };
QIcon BrowserToolIcon(BrowserTool tool);

// The 12 x 12 resize grip.
QIcon ResizeGripIcon();
// The program's icon (window and desktop entry) and the tray icon, as compiled in.
QIcon ProgramIcon();
QIcon TrayIcon();
// The same two as the windows and the tray use them: the icon theme's picture named kDesktopId,
// which the installation provides, and the compiled-in one where the theme has none. The choice
// is made, and the pictures read, when the icon is first drawn or measured.
QIcon ThemedProgramIcon();
QIcon ThemedTrayIcon();

} // namespace quillfox
