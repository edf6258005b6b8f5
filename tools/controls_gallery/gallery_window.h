#pragma once

#include <QWidget>

namespace quillfox {

// A developer's window that shows the two controls in their states and orientations, and the
// program's pictures, side by side. Not one of the program's windows.
class GalleryWindow : public QWidget {
    Q_OBJECT

public:
    explicit GalleryWindow(QWidget* parent = nullptr);
};

} // namespace quillfox
