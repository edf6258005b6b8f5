#pragma once

#include "controls/region_bt_core.h"

#include <QImage>

#include <array>

namespace quillfox {

class TRegionBt;

// The images of a title-bar button: the collection the button works with, and by kind the same
// pictures drawn at twice the size for high-density screens.
struct RegionButtonPictures {
    TBitmaps images;
    std::array<QImage, 7> highResolution;
};

// Gives a button those pictures.
void UsePictures(TRegionBt* button, const RegionButtonPictures& pictures);

} // namespace quillfox
