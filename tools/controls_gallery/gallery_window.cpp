#include "gallery_window.h"

#include "common/gradient_image.h"
#include "controls/progress_cyl.h"
#include "controls/region_bt.h"
#include "controls/window_colors.h"
#include "resources/program_pictures.h"

#include <QLabel>

namespace quillfox {

namespace {

const QColor kWaitPanelColor(0xDD, 0xDD, 0xE6);

QWidget* Panel(QWidget* parent, QRect bounds, const QColor& color) {
    auto* panel = new QWidget(parent);
    panel->setGeometry(bounds);
    FillBackground(panel, color);
    return panel;
}

QLabel* Caption(QWidget* parent, QPoint at, const QString& text, bool heading = false) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(heading ? 10 : 8);
    font.setBold(heading);
    label->setFont(font);
    label->move(at);
    label->adjustSize();
    return label;
}

QLabel* Picture(QWidget* parent, QPoint at, const QPixmap& pixmap) {
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->move(at);
    label->adjustSize();
    return label;
}

TRegionBt* Button(QWidget* parent, QPoint at, const RegionButtonPictures& pictures, int state) {
    auto* button = new TRegionBt(parent);
    button->move(at);
    UsePictures(button, pictures);
    button->SetShowHotHint(true);
    button->SetCursorHotHand(true);
    if (state == biDisable)
        button->setEnabled(false);
    else if (state != biNormal)
        button->SetState(state);
    return button;
}

TProgressCyl* Bar(QWidget* parent, QRect bounds, int position) {
    auto* bar = new TProgressCyl(parent);
    bar->setGeometry(bounds);
    bar->SetPosition(position);
    return bar;
}

// The description window's small vertical bar.
TProgressCyl* DescriptionBar(QWidget* parent, QPoint at, int position) {
    auto* bar = new TProgressCyl(parent);
    bar->setGeometry(QRect(at, QSize(20, 30)));
    bar->SetOrientation(pbVertical);
    bar->SetShowText(false);
    bar->SetForeColor(QColor(0, 128, 255));
    bar->SetColor(kBottomBarColor);
    bar->SetBackColor(kBottomBarColor);
    bar->SetBevelColor(kBottomBarColor);
    bar->SetForeLineColor(kBottomBarColor);
    bar->SetBackBorderColor(QColor(128, 128, 128));
    bar->SetBevelInner(bvNone);
    bar->SetBevelOuter(bvNone);
    bar->SetBorderWidth(0);
    bar->SetBevelWidth(1);
    bar->SetPosition(position);
    return bar;
}

} // namespace

GalleryWindow::GalleryWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Quillfox controls gallery"));
    setWindowIcon(ProgramIcon());
    setFixedSize(780, 545);
    FillBackground(this, kWindowColor);

    const RegionButtonPictures close = CloseButtonPictures();
    const RegionButtonPictures minimize = MinimizeButtonPictures();

    // Title-bar buttons as a window shows them, then every state of each.
    Caption(this, {12, 8}, QStringLiteral("Title-bar buttons"), true);
    QWidget* title = Panel(this, {12, 32, 380, 20}, kTitleBarColor);
    QLabel* caption = Caption(title, {6, 3}, QStringLiteral("Quillfox Reader"));
    caption->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));
    caption->adjustSize();
    Button(title, {313, 1}, minimize, biNormal)->setToolTip(QStringLiteral("Minimize"));
    Button(title, {338, 1}, close, biNormal)->setToolTip(QStringLiteral("Exit"));

    const char* const stateNames[] = {"normal", "over", "push", "disabled"};
    const int states[] = {biNormal, biOver, biPush, biDisable};
    for (int column = 0; column < 4; ++column) {
        const int x = 80 + column * 75;
        Caption(this, {x, 60}, QLatin1String(stateNames[column]));
        QWidget* strip = Panel(this, {x - 4, 78, 74, 44}, kTitleBarColor);
        Button(strip, {4, 3}, close, states[column]);
        Button(strip, {4, 24}, minimize, states[column]);
    }
    Caption(this, {12, 82}, QStringLiteral("Close"));
    Caption(this, {12, 103}, QStringLiteral("Minimize"));

    // The same pictures at 200 %.
    Caption(this, {410, 60}, QStringLiteral("200 %: close normal, over, push; minimize"));
    QWidget* sharp = Panel(this, {410, 78, 352, 44}, kTitleBarColor);
    const auto unscaled = [](const QImage& image) {
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(1.0);
        return pixmap;
    };
    for (int i = 0; i < 3; ++i)
        Picture(sharp, {6 + i * 88, 5}, unscaled(close.highResolution[states[i]]));
    Picture(sharp, {6 + 3 * 88, 5}, unscaled(minimize.highResolution[biNormal]));

    // Progress bars.
    Caption(this, {12, 136}, QStringLiteral("Cylinder progress bar"), true);
    Caption(this, {12, 160}, QStringLiteral("Download bar (175 x 14) on the wait panel: 0, 35, 70, 100 %"));
    QWidget* wait = Panel(this, {12, 178, 380, 44}, kWaitPanelColor);
    for (int i = 0; i < 4; ++i) {
        TProgressCyl* bar =
            Bar(wait, {4 + (i % 2) * 188, 4 + (i / 2) * 20, 175, 14}, i * 35 > 100 ? 100 : i * 35);
        bar->SetShowText(false);
        bar->SetForeColor(QColor(97, 167, 205));
    }

    Caption(this, {410, 160}, QStringLiteral("With text: shadow, plain, inverted, done"));
    const TFontEffect effects[] = {feShadowBottomRight, feNone, feInvert, feShadowTopLeft};
    const int positions[] = {57, 24, 63, 100};
    for (int i = 0; i < 4; ++i) {
        TProgressCyl* bar = Bar(this, {410 + (i % 2) * 180, 178 + (i / 2) * 26, 170, 22}, positions[i]);
        bar->SetFontEffect(effects[i]);
        bar->SetForeColor(i == 2 ? QColor(97, 167, 205) : QColor(Qt::white));
        if (i == 1)
            bar->SetFontColor(QColor(0x1E, 0x3A, 0x6E));
    }

    Caption(this, {12, 236},
            QStringLiteral("Cylinder effects at 60 %: flat, ultra low, low, medium, high, maximum"));
    for (int i = 0; i <= ceMaximum; ++i) {
        TProgressCyl* bar = Bar(this, {12 + (i % 3) * 128, 254 + (i / 3) * 24, 120, 20}, 60);
        bar->SetCylinderEffect(static_cast<TCylinderEffect>(i));
        bar->SetForeColor(QColor(97, 167, 205));
        bar->SetShowText(false);
    }

    Caption(this, {410, 236}, QStringLiteral("Colours and bevels"));
    {
        TProgressCyl* green = Bar(this, {410, 254, 170, 22}, 42);
        green->SetForeColor(QColor(80, 190, 90));
        green->SetBevelColor(QColor(150, 160, 180));
        TProgressCyl* raised = Bar(this, {590, 254, 170, 22}, 81);
        raised->SetForeColor(QColor(240, 170, 60));
        raised->SetBevelOuter(bvRaised);
        raised->SetBevelInner(bvLowered);
        raised->SetBorderWidth(1);
        TProgressCyl* light = Bar(this, {410, 280, 170, 22}, 33);
        TPCColorStyle top;
        top.SetLightAngle(8.0F);
        light->SetForeStyle(top);
        light->SetBackStyle(top);
        light->SetForeColor(QColor(200, 90, 200));
        TProgressCyl* thin = Bar(this, {590, 280, 170, 22}, 66);
        thin->SetBevelInner(bvNone);
        thin->SetBevelOuter(bvNone);
        thin->SetBorderWidth(0);
        thin->SetForeColor(QColor(0, 128, 255));
        thin->SetFontColor(Qt::white);
        thin->SetFontShadowColor(QColor(0, 60, 120));
    }

    Caption(this, {12, 312}, QStringLiteral("Vertical: 20 x 30 at 0, 50, 100 %; text up, down"));
    QWidget* bottom = Panel(this, {12, 330, 110, 40}, kBottomBarColor);
    for (int i = 0; i < 3; ++i)
        DescriptionBar(bottom, {8 + i * 34, 5}, i * 50);
    for (int i = 0; i < 4; ++i) {
        TProgressCyl* bar = new TProgressCyl(this);
        bar->setGeometry(140 + i * 50, 330, 36, 130);
        bar->SetOrientation(pbVertical);
        bar->SetForeColor(i % 2 == 0 ? QColor(97, 167, 205) : QColor(240, 170, 60));
        bar->SetFontEffect(i == 3 ? feInvert : feShadowBottomRight);
        if (i == 1 || i == 3)
            bar->SetFontOrientation(foTopToBottom);
        bar->SetPosition(20 + i * 25);
    }

    // Pictures.
    Caption(this, {410, 312}, QStringLiteral("Pictures"), true);
    Caption(this, {410, 336}, QStringLiteral("Image list: headlines, prompt, editions, nine topics"));
    const QList<QIcon> list = MainImageList();
    for (int i = 0; i < list.size(); ++i) {
        Picture(this, {410 + i * 24, 354}, list[i].pixmap(QSize(16, 16), 1.0));
        Picture(this, {410 + (i % 6) * 40, 378 + (i / 6) * 36},
                list[i].pixmap(QSize(16, 16), 2.0).scaled(32, 32));
    }
    Caption(this, {410, 456}, QStringLiteral("Browser tools: normal, hot, disabled"));
    const BrowserTool tools[] = {BrowserTool::Back, BrowserTool::Forward, BrowserTool::Stop};
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Active, QIcon::Disabled};
    QWidget* toolBar = Panel(this, {410, 474, 220, 52}, kBottomBarColor);
    for (int m = 0; m < 3; ++m)
        for (int t = 0; t < 3; ++t) {
            const QIcon icon = BrowserToolIcon(tools[t]);
            Picture(toolBar, {6 + m * 72 + t * 22, 4}, icon.pixmap(QSize(16, 16), 1.0, modes[m]));
            QPixmap big = icon.pixmap(QSize(16, 16), 2.0, modes[m]);
            big.setDevicePixelRatio(1.0);
            Picture(toolBar, {6 + m * 72 + t * 22, 24},
                    big.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    Caption(this, {650, 456}, QStringLiteral("Grip, icons"));
    Picture(this, {650, 478}, ResizeGripIcon().pixmap(QSize(12, 12), 1.0));
    QPixmap grip2 = ResizeGripIcon().pixmap(QSize(12, 12), 2.0);
    grip2.setDevicePixelRatio(1.0);
    Picture(this, {668, 478}, grip2);
    Picture(this, {650, 500}, TrayIcon().pixmap(QSize(22, 22)));
    Picture(this, {700, 462}, ProgramIcon().pixmap(QSize(64, 64)));
}

} // namespace quillfox
