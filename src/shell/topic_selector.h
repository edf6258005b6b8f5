#pragma once

#include <QComboBox>

namespace quillfox {

// The main window's topic selector. It tells a choice made by stepping through the closed
// selector (arrow and page keys, Home, End, typed letters, the mouse wheel) from one made in its list, so
// that the window can wait until the user stops stepping before it fetches anything.
class TopicSelector final : public QComboBox {
    Q_OBJECT

public:
    explicit TopicSelector(QWidget* parent = nullptr) : QComboBox(parent) {}

    // True while the selector handles a step of the closed selector, so also inside the
    // `activated` signal that step emits.
    bool Stepping() const { return stepping_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool stepping_ = false;
};

} // namespace quillfox
