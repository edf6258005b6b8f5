/*
 * Builds the program's button pictures and icons from picture files compiled into the binary. The
 * loaders register the resources through EnsureResources, then put together paths below one prefix
 * and collect a normal and a double-density picture, or a range of sizes. The themed icons work
 * differently: they wrap a function in an icon engine, which runs it on first use and passes later
 * requests to the icon it gave.
 */
#include "resources/program_pictures.h"

#include "common/install_facts.h"
#include "controls/region_bt.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>

#include <functional>
#include <memory>
#include <optional>

// The resource object lives in a static library: referencing its initialiser keeps it linked.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace quillfox {

namespace {

void EnsureResources() {
    static const bool done = [] {
        // Q_INIT_RESOURCE cannot be used inside a namespace, so this goes through the function at
        // global scope; the static local makes it run once.
        InitPictureResources();
        return true;
    }();
    (void)done;
}

QString PicturePath(const QString& name) { return QStringLiteral(":/quillfox/pictures/") + name; }

RegionButtonPictures LoadButton(const QString& name, bool withDisable) {
    EnsureResources();
    struct Kind {
        const char* suffix;
        bImageKind kind;
        bool sharp;
    };
    static constexpr Kind kKinds[] = {{"normal", biNormal, true}, {"over", biOver, true},
                                      {"push", biPush, true},     {"disable", biDisable, true},
                                      {"mask", biMask, false},    {"clip", biClip, false}};
    RegionButtonPictures pictures;
    for (const Kind& kind : kKinds) {
        if (kind.kind == biDisable && !withDisable)
            continue;
        const QString base = QStringLiteral("buttons/%1_%2").arg(name, QLatin1String(kind.suffix));
        const QImage image(PicturePath(base + QStringLiteral(".png")));
        if (image.isNull())
            continue;
        pictures.images.Add(ToPixelBuffer(image), kind.kind);
        if (kind.sharp) {
            QImage sharp(PicturePath(base + QStringLiteral("@2x.png")));
            // With a ratio of 2 the picture keeps the button's logical size: 82 x 34 pixels count
            // as 41 x 17.
            sharp.setDevicePixelRatio(2.0);
            pictures.highResolution[kind.kind] = sharp;
        }
    }
    return pictures;
}

QIcon IconWithSharpVariant(const QString& name) {
    EnsureResources();
    QIcon icon;
    icon.addFile(PicturePath(name + QStringLiteral(".png")));
    icon.addFile(PicturePath(name + QStringLiteral("@2x.png")));
    return icon;
}

} // namespace

RegionButtonPictures CloseButtonPictures() { return LoadButton(QStringLiteral("close"), true); }

RegionButtonPictures MinimizeButtonPictures() { return LoadButton(QStringLiteral("minimize"), false); }

QIcon ImageListIcon(int index) {
    static const char* const kNames[kImageListCount] = {
        "headlines",           "prompt",         "editions",      "topic_world",
        "topic_national",      "topic_business", "topic_scitech", "topic_sports",
        "topic_entertainment", "topic_health",   "topic_popular", "topic_top"};
    // An index outside the list gives a null icon; without this check kNames would be read out of
    // bounds.
    if (index < 0 || index >= kImageListCount)
        return {};
    // The index is padded to two digits and must agree with the name's place in kNames: 3 gives
    // "list/03_topic_world". Reordering the names therefore means renaming the files too.
    return IconWithSharpVariant(
        QStringLiteral("list/%1_%2").arg(index, 2, 10, QLatin1Char('0')).arg(QLatin1String(kNames[index])));
}

// Position i holds ImageListIcon(i), so the kImage constants index this list directly.
QList<QIcon> MainImageList() {
    QList<QIcon> icons;
    for (int i = 0; i < kImageListCount; ++i)
        icons.append(ImageListIcon(i));
    return icons;
}

QIcon BrowserToolIcon(BrowserTool tool) {
    EnsureResources();
    const QString name = tool == BrowserTool::Back      ? QStringLiteral("back")
                         : tool == BrowserTool::Forward ? QStringLiteral("forward")
                                                        : QStringLiteral("stop");
    QIcon icon;
    const std::pair<const char*, QIcon::Mode> modes[] = {
        {"normal", QIcon::Normal}, {"hot", QIcon::Active}, {"disabled", QIcon::Disabled}};
    // Both densities are added under the same mode, so Qt can pick by size within it: Back while
    // active comes from browser/back_hot.png at 16 or its @2x file at 32.
    for (const auto& [suffix, mode] : modes) {
        const QString base = QStringLiteral("browser/%1_%2").arg(name, QLatin1String(suffix));
        icon.addFile(PicturePath(base + QStringLiteral(".png")), QSize(16, 16), mode);
        icon.addFile(PicturePath(base + QStringLiteral("@2x.png")), QSize(32, 32), mode);
    }
    return icon;
}

QIcon ResizeGripIcon() { return IconWithSharpVariant(QStringLiteral("grip/resize_grip")); }

QIcon ProgramIcon() {
    EnsureResources();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(PicturePath(QStringLiteral("icons/quillfox_%1.png").arg(size)), QSize(size, size));
    return icon;
}

QIcon TrayIcon() {
    EnsureResources();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addFile(PicturePath(QStringLiteral("icons/quillfox_%1.png").arg(size)), QSize(size, size));
    return icon;
}

namespace {

// An icon whose pictures are chosen when it is first drawn or measured, not when it is made: the
// icon theme's index and the program's own pictures are read then. The program's icon is made
// before its window; it is first needed when the window-system window is made, which happens
// during the start's wait, and the window shows sooner. Copies share the choice.
class ChosenLaterIconEngine final : public QIconEngine {
public:
    // Only stores the function; nothing is looked up or loaded here.
    explicit ChosenLaterIconEngine(std::function<QIcon()> choose)
        : state_(std::make_shared<State>(State{std::move(choose), std::nullopt})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Asking for the name also makes the choice, since the name depends on which icon was taken.
    QString iconName() override { return Icon().name(); }
    // Never null: the compiled-in pictures are there where the theme has none. Answered without
    // choosing, so that asking does not read the pictures.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("quillfox-chosen-later"); }
    // Copies the pointer to the state, not the state: whichever copy is used first chooses for all
    // of them.
    QIconEngine* clone() const override { return new ChosenLaterIconEngine(*this); }

private:
    struct State {
        std::function<QIcon()> choose;
        std::optional<QIcon> chosen;
    };

    // Runs `choose` on the first call and keeps its result for as long as the state lives, so
    // whether the theme or the compiled-in picture is used is not decided again. There is no lock
    // around the check.
    const QIcon& Icon() {
        if (!state_->chosen)
            state_->chosen = state_->choose();
        return *state_->chosen;
    }

    std::shared_ptr<State> state_;
};

// The icon theme's picture named kDesktopId, or `compiledIn` where the theme has none.
QIcon ThemedOr(QIcon (*compiledIn)()) {
    // The QIcon owns the engine. The function pointer is captured by value because the lambda runs
    // after ThemedOr has returned.
    return QIcon(new ChosenLaterIconEngine([compiledIn] {
        const QString name = QString::fromLatin1(kDesktopId);
        return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : compiledIn();
    }));
}

} // namespace

// Each call makes an engine with its own state; only copies of the returned icon share one choice.
QIcon ThemedProgramIcon() { return ThemedOr(&ProgramIcon); }

QIcon ThemedTrayIcon() { return ThemedOr(&TrayIcon); }

} // namespace quillfox
