// The three windows as screen readers and the fonts of this machine meet them: every control
// has a role and a name, buttons are buttons, hints are descriptions, and every text fits the
// place the window gives it.

#include "config/config_form.h"
#include "controls/region_bt.h"
#include "shell/main_form.h"
#include "viewer/descrip_form.h"

#include "support/answering_message_boxes.h"
#include "support/control.h"
#include "support/descrip_owner.h"
#include "support/main_form_harness.h"
#include "support/xdg_home.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace quillfox;
using test::Control;

namespace {

bool ButtonLike(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// What a user can press or type into: a button of any kind, or any control that takes the focus.
bool Interactive(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const TRegionBt*>(&widget) != nullptr || widget.focusPolicy() != Qt::NoFocus;
}

bool IsButton(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const TRegionBt*>(&widget) != nullptr;
}

// Walks the accessible tree below `window` and returns one line per fault found.
QStringList AccessibilityFaults(QWidget* window) {
    QStringList faults;
    int controls = 0;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (node == nullptr || !node->isValid() || depth > 30)
            return;
        auto* widget = qobject_cast<QWidget*>(node->object());
        // Only the window's own widgets (a drop-down's list is a window of its own); the items
        // inside lists are the lists' business.
        if (widget != nullptr && widget != window && widget->window() == window && Interactive(*widget)) {
            ++controls;
            const QString who = widget->objectName().isEmpty()
                                    ? QString::fromLatin1(widget->metaObject()->className())
                                    : widget->objectName();
            const QAccessible::Role role = node->role();
            const QString name = node->text(QAccessible::Name);
            if (name.trimmed().isEmpty())
                faults << who + QStringLiteral(": no accessible name");
            if (IsButton(*widget) && !ButtonLike(role))
                faults << who + QStringLiteral(": a button with role %1").arg(int(role));
            // Client is what screen readers call a "filler".
            if (role == QAccessible::NoRole || role == QAccessible::Client)
                faults << who + QStringLiteral(": no role of its own (%1)").arg(int(role));
            if (!node->state().focusable && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus)
                faults << who + QStringLiteral(": not focusable for screen readers");
            if (IsButton(*widget) && widget->focusPolicy() == Qt::NoFocus)
                faults << who + QStringLiteral(": a button the keyboard cannot reach");
            const QString hint = widget->toolTip();
            if (!hint.isEmpty() && !node->text(QAccessible::Description).contains(hint))
                faults << who + QStringLiteral(": the hint \"%1\" is not its description").arg(hint);
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    if (controls == 0)
        faults << QStringLiteral("no controls found");
    return faults;
}

// Texts that do not fit their place with the fonts installed here: labels, check boxes and
// buttons with text.
QStringList CutTexts(QWidget* window) {
    QStringList cut;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->wordWrap())
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        if (needed > room)
            cut << QStringLiteral("\"%1\" needs %2 of %3 pixels").arg(label->text()).arg(needed).arg(room);
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty())
            continue;
        if (button->sizeHint().width() > button->width())
            cut << QStringLiteral("\"%1\" needs %2 of %3 pixels")
                       .arg(button->text())
                       .arg(button->sizeHint().width())
                       .arg(button->width());
    }
    return cut;
}

// A configuration window opened with the settings' defaults.
TConfigForm* NewConfigForm() {
    return new TConfigForm(DefaultSettings({}), {"/usr/bin/quillfox", "quillfox"}, nullptr);
}

const TWindowPositions DescripPlaces{100, 100, 380, 250, 40, 30, 420, 300};

} // namespace

class WindowsAccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::XdgHome> home_;
    std::unique_ptr<test::AnsweringMessageBoxes> boxes_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<test::XdgHome>();
        boxes_ = std::make_unique<test::AnsweringMessageBoxes>();
    }
    void cleanup() {
        boxes_.reset();
        home_.reset();
    }

    // The search toggle is a button that is pressed or not, not a check box; the topic
    // selector is named by the topic it shows; the headline list's hidden header names its
    // column; the window is a window.
    void mainWindowControlsSayWhatTheyAre() {
        test::WriteMainFormSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        test::RequestsToClosedPort();
        const std::unique_ptr<TMainForm> started = test::StartedMainForm();
        TMainForm& form = *started;
        QCOMPARE(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);

        auto* down = Control<QToolButton>(form, "DownBt");
        QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(down);
        QCOMPARE(toggle->role(), QAccessible::Button);
        QVERIFY(toggle->state().checkable);
        QVERIFY(!toggle->state().pressed && !toggle->state().checked);
        QCOMPARE(toggle->text(QAccessible::Name), QStringLiteral("Search for specific news..."));
        toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(down->isChecked());
        QVERIFY(toggle->state().pressed && toggle->state().checked);

        auto* topics = Control<QComboBox>(form, "TopicCombo");
        topics->setCurrentIndex(3);
        QCOMPARE(QAccessible::queryAccessibleInterface(topics)->text(QAccessible::Name), topics->itemText(3));

        QAccessibleInterface* list =
            QAccessible::queryAccessibleInterface(Control<QTreeWidget>(form, "FeedList"));
        for (int i = 0; i < list->childCount(); ++i) {
            const QString name = list->child(i)->text(QAccessible::Name);
            QVERIFY2(name != QStringLiteral("1"), qPrintable(QStringLiteral("child %1 is named 1").arg(i)));
        }
    }

    void mainWindowControlsHaveRolesAndNames() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Every control enabled, the search row open, so that none is left out; the topic
        // selector holds its topics, as it does from the start on.
        QTest::mouseClick(Control<QToolButton>(form, "DownBt"), Qt::LeftButton);
        Control<QComboBox>(form, "TopicCombo")->addItem(QStringLiteral("World"));
        for (QWidget* control : form.findChildren<QWidget*>())
            control->setEnabled(true);
        const QStringList faults = AccessibilityFaults(&form);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        auto* close = QAccessible::queryAccessibleInterface(Control<TRegionBt>(form, "CloseBt"));
        QCOMPARE(close->role(), QAccessible::Button);
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Exit"));
        QVERIFY(close->actionInterface() != nullptr);
        QVERIFY(close->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }

    void configurationWindowControlsHaveRolesAndNames() {
        auto* form = NewConfigForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(QAccessible::queryAccessibleInterface(form)->role(), QAccessible::Window);
        const QStringList faults = AccessibilityFaults(form);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        delete form;
    }

    void descriptionWindowControlsHaveRolesAndNames() {
        test::DescripOwner owner(DescripPlaces);
        TDescripForm* form = OpenDescripForm(owner.form, owner.settings, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(QAccessible::queryAccessibleInterface(form)->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(form)->text(QAccessible::Name),
                 QStringLiteral("Description"));
        for (QWidget* control : form->findChildren<QWidget*>())
            control->setEnabled(true);
        const QStringList faults = AccessibilityFaults(form);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        delete form;
    }

    // A screen reader's press on a region button clicks it.
    void aScreenReaderPressClicksARegionButton() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* minimize = Control<TRegionBt>(form, "MinimizeBt");
        QSignalSpy clicked(minimize, &TRegionBt::OnClick);
        QAccessible::queryAccessibleInterface(minimize)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);
        minimize->setEnabled(false);
        QVERIFY(QAccessible::queryAccessibleInterface(minimize)->actionInterface()->actionNames().isEmpty());
    }

    void everyTextFitsItsPlace() {
        TMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::mouseClick(Control<QToolButton>(main, "DownBt"), Qt::LeftButton);
        // The wait panel's two texts, each in the wait label's place.
        auto* waitLabel = Control<QLabel>(main, "WaitLabel");
        for (const QString& wait :
             {QStringLiteral("downloading..."), QStringLiteral("launching at login, waiting...")}) {
            waitLabel->setText(wait);
            const QStringList cut = CutTexts(&main);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        }
        QCOMPARE(Control<QLabel>(main, "SearchLabel")->text(), QStringLiteral("search news"));

        auto* config = NewConfigForm();
        config->show();
        QVERIFY(QTest::qWaitForWindowExposed(config));
        QStringList cut = CutTexts(config);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // The configuration's boxes keep the width the design gave them.
        for (const char* box : {"DeskshortCheck", "StartshortCheck", "LaunchWinCheck"})
            QCOMPARE(Control<QCheckBox>(*config, box)->width(), 160);
        delete config;

        test::DescripOwner descrip(DescripPlaces);
        TDescripForm* form = OpenDescripForm(descrip.form, descrip.settings, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->SetCaption(QStringLiteral("About Quillfox..."));
        cut = CutTexts(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        delete form;
    }
};

QTEST_MAIN(WindowsAccessibilityTest)
#include "windows_accessibility_test.moc"
