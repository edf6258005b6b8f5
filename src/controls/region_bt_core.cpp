/*
 * Works out where a button drawn from pictures reacts to the pointer, where it paints and which
 * picture it shows, without touching a window. Key-coloured pixels of the mask and clip pictures
 * become sorted pixel runs, shifted to the button's place in its parent. A change in the picture
 * collection refreshes its lookup by kind and then calls back into the core, which takes its size
 * from the mask and rebuilds regions and face. Pointer and enable events swap the face through
 * SetState and return a RegionBtActions value for the widget to carry out.
 */
#include "controls/region_bt_core.h"

#include <algorithm>

namespace quillfox {

// --- PixelRegion -------------------------------------------------------------------------------

PixelRegion PixelRegion::FromKeyColor(const PixelBuffer24& picture, std::uint32_t keyColor) {
    // Scanning row by row, left to right, leaves the runs sorted and disjoint, which Contains and
    // Intersected depend on. The right end is exclusive: key pixels at x 1, 2 and 3 of row 0 give
    // the run {0, 1, 4}.
    PixelRegion region;
    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            const std::uint32_t value = picture.Pixel(x, y).ToColorRef();
            int end = x + 1;
            while (end < picture.width && picture.Pixel(end, y).ToColorRef() == value)
                ++end;
            if (value == keyColor)
                region.runs_.push_back({y, x, end});
            x = end;
        }
    }
    return region;
}

bool PixelRegion::Contains(int x, int y) const {
    // The first run that does not lie before (y, x) in row-major order.
    const auto it = std::lower_bound(runs_.begin(), runs_.end(), std::pair{y, x}, [](const Run& run, auto p) {
        // A run ending at x already lies before it, because right is exclusive: for x = 4 the run
        // {0, 1, 4} is skipped.
        return run.y < p.first || (run.y == p.first && run.right <= p.second);
    });
    // The run found may still start to the right of x or lie on a later row, so both are checked.
    return it != runs_.end() && it->y == y && it->left <= x && x < it->right;
}

std::int64_t PixelRegion::PixelCount() const {
    std::int64_t count = 0;
    for (const Run& run : runs_)
        count += run.right - run.left;
    return count;
}

// Shifting each run by the same amount keeps their order, so no new sort is needed.
void PixelRegion::Translate(int dx, int dy) {
    for (Run& run : runs_) {
        run.y += dy;
        run.left += dx;
        run.right += dx;
    }
}

// Walks both sorted lists once, side by side. The overlap of [2, 6) and [4, 9) on one row is [4,
// 6).
PixelRegion PixelRegion::Intersected(const PixelRegion& other) const {
    PixelRegion result;
    auto a = runs_.begin();
    auto b = other.runs_.begin();
    while (a != runs_.end() && b != other.runs_.end()) {
        if (a->y != b->y) {
            if (a->y < b->y)
                ++a;
            else
                ++b;
            continue;
        }
        const int left = std::max(a->left, b->left);
        const int right = std::min(a->right, b->right);
        if (left < right)
            result.runs_.push_back({a->y, left, right});
        // The run that ends first cannot meet anything further in the other list, so it is the one
        // to step past; the longer run stays for the next comparison.
        if (a->right < b->right)
            ++a;
        else
            ++b;
    }
    return result;
}

// --- Items and collection ----------------------------------------------------------------------

std::string TBitmapCollectionItem::DisplayName() const {
    // Indexed by kind, so the names must keep the order of the kind values. A 75 by 23 picture of
    // kind 2 reads "Normal (75x23)".
    static constexpr std::array<const char*, 7> kNames{"undefined", "Mask",    "Normal", "Over",
                                                       "Push",      "Disable", "Clip"};
    if (kind_ == biNone || kind_ > biClip)
        return kNames[0];
    std::string name = kNames[kind_];
    if (HasPicture())
        name += " (" + std::to_string(bitmap_.width) + "x" + std::to_string(bitmap_.height) + ")";
    return name;
}

int TBitmaps::Add(PixelBuffer24 bitmap, bImageKind kind) {
    // A kind beyond biClip is stored as biNone, which keeps RebuildIndex within its table.
    items_.emplace_back(std::move(bitmap), kind > biClip ? biNone : kind);
    Changed();
    return Count() - 1;
}

void TBitmaps::SetBitmap(int index, const PixelBuffer24* bitmap) {
    TBitmapCollectionItem& item = items_.at(static_cast<std::size_t>(index));
    if (bitmap != nullptr) {
        item.bitmap_ = *bitmap;
    } else {
        // A null bitmap empties the item but keeps its place, so the indices of the other items do
        // not move.
        item.bitmap_ = PixelBuffer24();
        item.kind_ = biNone;
    }
    Changed();
}

void TBitmaps::SetImageKind(int index, bImageKind kind) {
    items_.at(static_cast<std::size_t>(index)).kind_ = kind > biClip ? biNone : kind;
    Changed();
}

// The index must be that of an existing item. Later items move down by one, which is why the kind
// table has to be rebuilt.
void TBitmaps::Delete(int index) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    Changed();
}

void TBitmaps::Clear() {
    items_.clear();
    Changed();
}

void TBitmaps::Assign(const TBitmaps& other) {
    if (&other == this)
        return;
    // Copies the items but not OnCollectionUpdated, so the receiving collection goes on notifying
    // its own owner.
    items_ = other.items_;
    Changed();
}

void TBitmaps::RebuildIndex() {
    kindIndex_.fill(-1);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TBitmapCollectionItem& item = items_[i];
        // Items without a picture do not count, and of several with the same kind the last wins:
        // items 0 and 3 of kind 2 leave 3 in slot 1.
        if (item.kind_ != biNone && item.HasPicture())
            kindIndex_[item.kind_ - 1] = static_cast<int>(i);
    }
}

void TBitmaps::Changed() {
    // The table comes first, because the callback looks pictures up through it.
    RebuildIndex();
    if (OnCollectionUpdated)
        OnCollectionUpdated();
}

int TBitmaps::IndexOfKind(int kind) const {
    return kind >= biMask && kind <= biClip ? kindIndex_[static_cast<std::size_t>(kind - 1)] : -1;
}

// The pointer refers into the collection itself, so do not keep it across a change to the items.
const PixelBuffer24* TBitmaps::ImageOfKind(int kind) const {
    const int index = IndexOfKind(kind);
    return index < 0 ? nullptr : &items_[static_cast<std::size_t>(index)].bitmap_;
}

void TBitmaps::CopyKindTo(int kind, PixelBuffer24* target) const {
    const PixelBuffer24* image = ImageOfKind(kind);
    if (target == nullptr || image == nullptr)
        return;
    *target = *image;
}

// --- RegionBtCore ------------------------------------------------------------------------------

RegionBtCore::RegionBtCore() {
    // The callback holds this object's address, so it is tied to this very object.
    images_.OnCollectionUpdated = [this] { ImagesChanged(); };
}

void RegionBtCore::SetImages(const TBitmaps& images) { images_.Assign(images); }

std::optional<std::pair<int, int>> RegionBtCore::MaskSize() const {
    const PixelBuffer24* mask = images_.ImageOfKind(biMask);
    if (mask == nullptr)
        return std::nullopt;
    return std::pair{mask->width, mask->height};
}

void RegionBtCore::ImagesChanged() {
    // Zero stands for no state shown, so that SetState in RebuildRegions does not refuse biNormal
    // as already current.
    state_ = 0;
    if (const auto size = MaskSize()) {
        width_ = size->first;
        height_ = size->second;
    }
    RebuildRegions();
}

std::optional<PixelRegion> RegionBtCore::BuildRegion(int kind) const {
    const PixelBuffer24* image = images_.ImageOfKind(kind);
    // No picture gives no region at all, which differs from a picture without key pixels: that one
    // gives an empty region.
    if (image == nullptr)
        return std::nullopt;
    PixelRegion region = PixelRegion::FromKeyColor(*image, regionColor_);
    region.Translate(left_, top_);
    return region;
}

// Callers set state_ to 0 first; otherwise SetState could refuse the unchanged state and leave the
// new face unpainted.
void RegionBtCore::RebuildRegions() {
    if (images_.Count() > 0 && images_.ImageOfKind(biMask) != nullptr) {
        face_ = PixelBuffer24(width_, height_);
        faceKind_ = 0;
        hotRegion_ = BuildRegion(biMask);
        clipRegion_ = BuildRegion(biClip);
        // Limits the hot region to what the clip picture lets through; without a clip picture the
        // whole mask region counts.
        if (hotRegion_ && clipRegion_)
            hotRegion_ = hotRegion_->Intersected(*clipRegion_);
        if (enabled_ || images_.ImageOfKind(biDisable) == nullptr)
            SetState(biNormal);
        else
            SetState(biDisable);
    } else {
        state_ = 0;
        hotRegion_.reset();
        clipRegion_.reset();
        face_.reset();
        faceKind_ = 0;
    }
}

RegionBtActions RegionBtCore::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (face_ && (face_->width != width_ || face_->height != height_)) {
        face_.reset();
        faceKind_ = 0;
    }
    state_ = 0;
    // The regions are stored in the parent's coordinates, so a mere move needs them rebuilt too.
    RebuildRegions();
    RegionBtActions actions;
    actions.repaint = true;
    return actions;
}

RegionBtActions RegionBtCore::SetRegionColor(std::uint32_t colorValue) {
    RegionBtActions actions;
    if (colorValue == regionColor_)
        return actions;
    regionColor_ = colorValue;
    state_ = 0;
    RebuildRegions();
    actions.repaint = true;
    return actions;
}

RegionBtActions RegionBtCore::SetEnabled(bool value) {
    RegionBtActions actions;
    if (value == enabled_)
        return actions;
    enabled_ = value;
    state_ = 0;
    actions.repaint = true;
    if (value) {
        SetState(biNormal);
    } else {
        SetState(biDisable);
        if (cursorHotHand_)
            actions.cursor = RegionBtActions::Cursor::Default;
        if (showHotHint_)
            actions.hint = RegionBtActions::Hint::Off;
    }
    return actions;
}

// Returns true only when the face changed, so callers can use the result as their repaint request.
// A missing picture leaves both state and face as they were.
bool RegionBtCore::SetState(int kind) {
    if (images_.Count() == 0 || images_.ImageOfKind(kind) == nullptr || !face_ || state_ == kind)
        return false;
    state_ = kind;
    // The copy replaces the whole buffer, so the face takes the size of this picture.
    images_.CopyKindTo(kind, &*face_);
    faceKind_ = kind;
    return true;
}

bool RegionBtCore::InHotRegion(int x, int y) const {
    // Moves the point into the parent's coordinates, where the region lies: with left_ at 10, x =
    // 3 is looked up as 13.
    return hotRegion_ && hotRegion_->Contains(x + left_, y + top_);
}

RegionBtActions RegionBtCore::MouseMove(int x, int y, bool leftButtonAlone) {
    RegionBtActions actions;
    if (!enabled_)
        return actions;
    if (InHotRegion(x, y)) {
        const int target = leftButtonAlone ? biPush : biOver;
        if (state_ != target) {
            actions.repaint = SetState(target);
            if (cursorHotHand_)
                actions.cursor = RegionBtActions::Cursor::Hand;
            if (showHotHint_)
                actions.hint = RegionBtActions::Hint::On;
        }
        // Kept apart from the state, since MouseDown can set biPush before any move was seen; the
        // next move then finds the state unchanged but still has to report the entry.
        if (!hot_) {
            hot_ = true;
            actions.enterHot = true;
        }
    } else if (state_ != biNormal) {
        LeaveToNormal(actions);
    }
    return actions;
}

void RegionBtCore::LeaveToNormal(RegionBtActions& actions) {
    actions.repaint = SetState(biNormal);
    if (cursorHotHand_)
        actions.cursor = RegionBtActions::Cursor::Default;
    if (showHotHint_)
        actions.hint = RegionBtActions::Hint::Off;
    // leaveHot is reported only if an entry was reported before, so the two signals stay paired.
    if (hot_) {
        hot_ = false;
        actions.leaveHot = true;
    }
}

RegionBtActions RegionBtCore::MouseDown(bool leftButton, int x, int y) {
    RegionBtActions actions;
    if (leftButton && InHotRegion(x, y)) {
        actions.repaint = SetState(biPush);
    }
    return actions;
}

RegionBtActions RegionBtCore::MouseUp(bool leftButton, int x, int y) {
    RegionBtActions actions;
    // The place of the release decides, so dragging off the hot region before letting go gives no
    // click.
    if (leftButton && InHotRegion(x, y)) {
        actions.click = true;
        // The widget raises the click first and then shows the over image (SetState(biOver)).
    }
    return actions;
}

RegionBtActions RegionBtCore::MouseLeave() {
    RegionBtActions actions;
    // Asked for even when the button is disabled or already normal, so the hand does not outlast
    // the pointer's stay.
    actions.cursor = RegionBtActions::Cursor::Default;
    if (enabled_ && state_ != biNormal)
        LeaveToNormal(actions);
    return actions;
}

} // namespace quillfox
