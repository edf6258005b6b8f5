#pragma once

#include <QObject>
#include <QRect>

#include <functional>

class QVariantAnimation;
class QWidget;

namespace quillfox {

// A rectangle outline that flies between the title bar and the tray icon when the main window
// hides to the tray or comes back. Without a known tray icon place there is no animation and
// the step after it runs at once.
class TrayAnimation : public QObject {
    Q_OBJECT

public:
    explicit TrayAnimation(QObject* parent = nullptr);
    ~TrayAnimation() override;

    // Animates from `from` to the place `to` gives (screen coordinates), then runs `done` (may
    // be empty). The place is asked for at every frame: a tray icon shown a moment ago gets
    // its real place only when the tray has taken it in. A run that starts while another is
    // under way ends the earlier one first, running its step.
    void Run(const QRect& from, std::function<QRect()> to, std::function<void()> done);

    bool IsRunning() const;

private:
    void Finish();
    void Step(qreal progress);

    QWidget* outline_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    QRect from_;
    std::function<QRect()> to_;
    std::function<void()> done_;
};

} // namespace quillfox
