#include "shell/topic_selector.h"

#include <QAbstractItemView>
#include <QWheelEvent>

#include <utility>

namespace quillfox {

void TopicSelector::keyPressEvent(QKeyEvent* event) {
    const bool listShown = view() != nullptr && view()->isVisible();
    // Every key that changes the entry of the closed selector (the arrows, page keys, Home, End,
    // a typed letter) steps; keys that open the list change nothing by themselves.
    const bool previous = std::exchange(stepping_, !listShown);
    QComboBox::keyPressEvent(event);
    stepping_ = previous;
}

void TopicSelector::wheelEvent(QWheelEvent* event) {
    const bool previous = std::exchange(stepping_, true);
    QComboBox::wheelEvent(event);
    stepping_ = previous;
}

} // namespace quillfox
