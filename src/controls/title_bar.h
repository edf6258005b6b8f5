#pragma once

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace quillfox {

class TRegionBt;
struct RegionButtonPictures;

// The title bar of the program's borderless windows: the title colour with a gradient picture
// at its left, the caption in white, and region buttons (close, minimize) at its right end. A
// left-button drag moves the window: once the pointer has left the platform's drag distance,
// the window follows the pointer with the point grabbed under it where the program places its
// windows (X11), and the compositor's own move runs elsewhere (Wayland). A press alone starts
// no move, so a double-click reaches the window.
class TTitleBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int Height = 20;

    TTitleBar(const QString& caption, QWidget* window);
    ~TTitleBar() override;

    // The gradient picture and the caption label.
    QLabel* Image() const { return image_; }
    QLabel* CaptionLabel() const { return caption_; }
    QString Caption() const;
    void SetCaption(const QString& caption);

    // Adds a button at the right end, left of the buttons added before; the bar keeps it at
    // the right end when it is resized. The caller connects its click.
    TRegionBt* AddButton(const char* objectName, const RegionButtonPictures& pictures, const QString& hint);

    // True while a drag moves the window by the program itself (no system move).
    bool MovingByHand() const { return movingByHand_; }

Q_SIGNALS:
    // A left-button double-click on the bar (not on a button).
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButtons();
    void EndDrag();

    QLabel* image_ = nullptr;
    QLabel* caption_ = nullptr;
    std::vector<TRegionBt*> buttons_; // right to left
    bool pressed_ = false;
    bool movingByHand_ = false;
    QPoint pressAt_;    // screen position of the press
    QPoint grabOffset_; // pointer position relative to the window's top-left during a hand move
};

// The resize grip of a borderless window's lower right corner: while any button holds it, the
// window's lower right corner follows the pointer, down to the window's minimum size.
class TResizeGrip : public QLabel {
    Q_OBJECT

public:
    static constexpr int Size = 12;

    // `picture` is the grip's icon; it is drawn anew for the screen's pixel density.
    TResizeGrip(QIcon picture, QWidget* parent);
    ~TResizeGrip() override;

    bool Resizing() const { return resizing_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowPicture();

    QIcon picture_;
    bool resizing_ = false;
};

// Escape and the platform's close keys (Ctrl+W) close `window`: the keyboard's way to what the
// title bar's close button does with the mouse. When `escapeFirst` is given and returns true,
// Escape did its other work and the window stays.
void AddCloseShortcuts(QWidget* window, std::function<bool()> escapeFirst = {});

} // namespace quillfox
