/*
 * Hands a non-null button its image collection and double-size pictures in one call.
 */
#include "controls/region_bt_pictures.h"

#include "controls/region_bt.h"

namespace quillfox {

void UsePictures(TRegionBt* button, const RegionButtonPictures& pictures) {
    button->SetImages(pictures.images, pictures.highResolution);
}

} // namespace quillfox
