#include "common/message_box.h"

#include "common/message_text.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "common/utf8.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace quillfox {

namespace {

// The most of a text a box lays out before it is measured against the screen: more than any
// screen shows, and little enough to lay out at once.
constexpr std::size_t kMostBoxCharacters = 5000;
constexpr std::size_t kMostBoxLines = 100;

// Room left around a box for the window manager's frame, before the box has one to measure.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

// A message box that fits the screen it shows on: when its text would make it larger than the
// room the screen leaves, the text is cut, with "…", to the most that fits, and the box is
// placed within that room.
class FittingMessageBox final : public QMessageBox {
public:
    FittingMessageBox(QWidget* parent, const QString& text)
        : QMessageBox(parent), text_(CutMessageText(ToUtf8(text), kMostBoxCharacters, kMostBoxLines)) {
        setTextFormat(Qt::PlainText);
        setText(ToQString(text_));
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box for its text
        FitTheScreen();
    }

private:
    // Gives the box a text and the size that text asks for.
    void SetBoxText(const std::string& text) {
        setText(ToQString(text));
        TakeAskedSize();
    }

    // A box sizes itself for its text when its layout runs, and the first size it takes for a
    // text that wraps may be far off the one it settles on. A size that changed after the box
    // was placed would leave it off its place, and a window manager places a box that resizes
    // while it maps it as it likes: the layout runs now, until the size holds.
    void TakeAskedSize() {
        for (int runs = 0; runs < 4; ++runs) {
            const QSize before = size();
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(this, &request);
            if (size() == before)
                return;
        }
    }

    void FitTheScreen() {
        TakeAskedSize();
        const QRect screenRoom = screen()->availableGeometry();
        // The window manager's frame as far as it is known, and never less than the allowance.
        const QRect framed = frameGeometry();
        const QRect client = geometry();
        const QMargins frame(std::max(client.left() - framed.left(), kFrameAllowance.left()),
                             std::max(client.top() - framed.top(), kFrameAllowance.top()),
                             std::max(framed.right() - client.right(), kFrameAllowance.right()),
                             std::max(framed.bottom() - client.bottom(), kFrameAllowance.bottom()));
        const QSize room = screenRoom.marginsRemoved(frame).size();
        const auto fits = [this, room] { return width() <= room.width() && height() <= room.height(); };
        if (!fits()) {
            // The longest beginning of the text whose box fits; a box sizes itself anew with
            // each text it is given.
            std::size_t fitting = 0;
            std::size_t tooMany = CodePointCount(text_) + 1;
            while (tooMany - fitting > 1) {
                const std::size_t tried = fitting + (tooMany - fitting) / 2;
                SetBoxText(CutMessageText(text_, tried, kMostBoxLines));
                (fits() ? fitting : tooMany) = tried;
            }
            SetBoxText(CutMessageText(text_, fitting, kMostBoxLines));
        }
        // The box's own area is placed: centred on the window it is shown for, and kept, with
        // the frame around it, inside the room of the screen. A move would place the frame,
        // whose borders are not known before the window manager has framed the box; a new
        // geometry places the area itself, and the frame then goes around it.
        const QPoint wanted = PlaceOnOwner(frame.top());
        const QPoint place(std::clamp(wanted.x(), screenRoom.left() + frame.left(),
                                      std::max(screenRoom.left() + frame.left(),
                                               screenRoom.right() + 1 - frame.right() - width())),
                           std::clamp(wanted.y(), screenRoom.top() + frame.top(),
                                      std::max(screenRoom.top() + frame.top(),
                                               screenRoom.bottom() + 1 - frame.bottom() - height())));
        setGeometry(QRect(place, size()));
    }

    // Where the box's own area goes: centred on the window it is shown for, and with its frame
    // (whose top is `frameTop` high) below that window's own title bar when the box is taller
    // than the room under it; where it stands when it has no visible window.
    QPoint PlaceOnOwner(int frameTop) const {
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (owner == nullptr || !owner->isVisible() || owner->isMinimized())
            return geometry().topLeft();
        const QRect ownerArea = owner->geometry();
        const int titleBarBottom = ownerArea.top() + owner->property(kOwnTitleBarHeightProperty).toInt();
        const QPoint centred = ownerArea.center() - QPoint(width() / 2, height() / 2);
        return {centred.x(), std::max(centred.y(), titleBarBottom + frameTop)};
    }

    std::string text_;
};

class QtMessageBoxService final : public MessageBoxService {
public:
    MessageAnswer Show(QWidget* parent, MessageKind kind, const QString& text) override {
        if (kind == MessageKind::None)
            return MessageAnswer::Ok; // an outcome with nothing to show
        FittingMessageBox box(parent, text);
        box.setWindowTitle(ToQString(ProgramCaption()));
        switch (kind) {
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageKind::Information:
        case MessageKind::Question:
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageKind::None:
        case MessageKind::Plain:
            box.setIcon(QMessageBox::NoIcon);
            break;
        }
        if (AsksYesOrNo(kind)) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(kind == MessageKind::Question ? QMessageBox::Yes : QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageAnswer::Ok;
    }
};

MessageBoxService* installed = nullptr;

} // namespace

MessageBoxService& MessageBoxes() {
    static QtMessageBoxService real;
    return installed != nullptr ? *installed : real;
}

void SetMessageBoxService(MessageBoxService* service) { installed = service; }

void ShowFailure(QWidget* parent, const TOutcome& outcome) {
    if (!outcome.Ok)
        MessageBoxes().Show(parent, outcome.Box, ToQString(outcome.Message));
}

} // namespace quillfox
