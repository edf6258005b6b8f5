#pragma once

#include "common/color.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillfox {

// The kinds of the button's images; the same numbers name its visual states (0: none yet).
enum bImageKind : std::uint8_t { biNone, biMask, biNormal, biOver, biPush, biDisable, biClip };

// A set of pixels made of one-pixel-high runs, sorted by row and then by column, with no two
// runs of a row touching or overlapping.
class PixelRegion {
public:
    struct Run {
        int y = 0;
        int left = 0;  // first pixel
        int right = 0; // one past the last pixel
        friend bool operator==(const Run&, const Run&) = default;
    };

    // The pixels of `picture` whose colour value (red + 256 * green + 65536 * blue) equals
    // `keyColor`, found row by row as runs of equal colour.
    static PixelRegion FromKeyColor(const PixelBuffer24& picture, std::uint32_t keyColor);

    bool Contains(int x, int y) const;
    bool Empty() const { return runs_.empty(); }
    std::int64_t PixelCount() const;
    const std::vector<Run>& Runs() const { return runs_; }
    void Translate(int dx, int dy);
    PixelRegion Intersected(const PixelRegion& other) const;

    friend bool operator==(const PixelRegion&, const PixelRegion&) = default;

private:
    std::vector<Run> runs_;
};

// One image of the button with its kind. An item whose picture is empty is never used.
class TBitmapCollectionItem {
public:
    TBitmapCollectionItem() = default;
    TBitmapCollectionItem(PixelBuffer24 bitmap, bImageKind kind) : bitmap_(std::move(bitmap)), kind_(kind) {}

    const PixelBuffer24& Bitmap() const { return bitmap_; }
    bImageKind ImageKind() const { return kind_; }
    bool HasPicture() const { return bitmap_.width > 0 && bitmap_.height > 0; }
    // "Mask", "Normal", ... followed by " (WxH)" when there is a picture; "undefined" for biNone.
    std::string DisplayName() const;

private:
    friend class TBitmaps;
    PixelBuffer24 bitmap_;
    bImageKind kind_ = biNone;
};

// The button's image collection. Every change rebuilds the kind index and then raises
// OnCollectionUpdated.
class TBitmaps {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TBitmapCollectionItem& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

    int Add(PixelBuffer24 bitmap, bImageKind kind);
    // Copies the picture; nullptr empties it and sets the kind to biNone.
    void SetBitmap(int index, const PixelBuffer24* bitmap);
    void SetImageKind(int index, bImageKind kind);
    void Delete(int index);
    void Clear();
    // Copies the other collection's items (pictures and kinds); the notification stays.
    void Assign(const TBitmaps& other);

    // The index of the item used for a kind (the last usable one), -1 when there is none.
    int IndexOfKind(int kind) const;
    const PixelBuffer24* ImageOfKind(int kind) const;
    // Sets `target` to the size of the image of `kind` and copies the image into it; nothing
    // when there is no target or no image of that kind.
    void CopyKindTo(int kind, PixelBuffer24* target) const;

    std::function<void()> OnCollectionUpdated;

private:
    void Changed();
    void RebuildIndex();

    std::vector<TBitmapCollectionItem> items_;
    std::array<int, 6> kindIndex_{-1, -1, -1, -1, -1, -1};
};

// What the widget must do after an event of the button.
struct RegionBtActions {
    enum class Cursor : std::uint8_t { Unchanged, Hand, Default };
    enum class Hint : std::uint8_t { Unchanged, On, Off };
    bool repaint = false;
    Cursor cursor = Cursor::Unchanged;
    Hint hint = Hint::Unchanged;
    bool enterHot = false;
    bool leaveHot = false;
    bool click = false;
};

// The region button without a window: its images, hot and clip regions in the parent's
// coordinates, and its state machine. Points given to the mouse handlers are in the button's
// own coordinates.
class RegionBtCore {
public:
    RegionBtCore();
    RegionBtCore(const RegionBtCore&) = delete;
    RegionBtCore& operator=(const RegionBtCore&) = delete;

    // Geometry in the parent's client coordinates. A button without a size is 23 x 23.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The button moved or changed its size: releases a face of another size, clears the state
    // and builds the regions again.
    RegionBtActions SetBounds(int left, int top, int width, int height);

    const TBitmaps& Images() const { return images_; }
    TBitmaps& Images() { return images_; }
    // Copies the items of `images`; the button takes the mask's size (see WantedSize).
    void SetImages(const TBitmaps& images);
    // The size the mask image asks for, when there is a mask.
    std::optional<std::pair<int, int>> MaskSize() const;

    std::uint32_t RegionColor() const { return regionColor_; }
    RegionBtActions SetRegionColor(std::uint32_t colorValue);

    bool ShowHotHint() const { return showHotHint_; }
    bool CursorHotHand() const { return cursorHotHand_; }
    void SetShowHotHint(bool value) { showHotHint_ = value; }
    void SetCursorHotHand(bool value) { cursorHotHand_ = value; }

    bool Enabled() const { return enabled_; }
    RegionBtActions SetEnabled(bool value);

    int State() const { return state_; }
    bool Hot() const { return hot_; }
    const std::optional<PixelBuffer24>& Face() const { return face_; }
    // The kind of the image that Face holds, 0 when it holds none yet.
    int FaceKind() const { return faceKind_; }
    const std::optional<PixelRegion>& HotRegion() const { return hotRegion_; }
    const std::optional<PixelRegion>& ClipRegion() const { return clipRegion_; }

    // Shows the image of `kind` when it exists and differs from the present state.
    bool SetState(int kind);

    // Whether a point in the button's coordinates lies in the hot region.
    bool InHotRegion(int x, int y) const;

    RegionBtActions MouseMove(int x, int y, bool leftButtonAlone);
    RegionBtActions MouseDown(bool leftButton, int x, int y);
    RegionBtActions MouseUp(bool leftButton, int x, int y);
    // The pointer left the button (the window system's leave event): back to the normal look,
    // the cursor to the default.
    RegionBtActions MouseLeave();

private:
    void ImagesChanged();
    void RebuildRegions();
    // Back to the normal picture once the pointer has left: hint off, cursor back, hot state ended.
    void LeaveToNormal(RegionBtActions& actions);
    std::optional<PixelRegion> BuildRegion(int kind) const;

    TBitmaps images_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 23;
    int height_ = 23;
    std::uint32_t regionColor_ = 0xFF0000; // pure blue as a colour value
    bool showHotHint_ = false;
    bool cursorHotHand_ = false;
    bool enabled_ = true;
    int state_ = 0;
    bool hot_ = false;
    std::optional<PixelBuffer24> face_;
    int faceKind_ = 0;
    std::optional<PixelRegion> hotRegion_;
    std::optional<PixelRegion> clipRegion_;
};

} // namespace quillfox
