#include "controls/accessible_roles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quillfox {

namespace {

// A checkable button as a push button whose state says whether it is pressed: the AT-SPI
// bridge of Qt 6.4 has no toggle-button role, and reports the pressed and checked states.
class ToggleButtonAccessible final : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        state.pressed = Button()->isChecked() || Button()->isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && own.isEmpty())
            return Button()->text();
        return own;
    }

    QStringList actionNames() const override {
        if (!Button()->isEnabled())
            return {};
        return {toggleAction(), pressAction()};
    }

    void doAction(const QString& action) override {
        if (Button()->isEnabled() && (action == toggleAction() || action == pressAction()))
            Button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

} // namespace

// The interfaces are registered for their widgets at once: Qt's own would otherwise be made the
// first time anything asks, and kept. The cache deletes them with their widgets.
void UseWindowRole(QWidget* window) {
    QAccessible::registerAccessibleInterface(new QAccessibleWidget(window, QAccessible::Window));
}

void UseToggleButtonRole(QAbstractButton* button) {
    QAccessible::registerAccessibleInterface(new ToggleButtonAccessible(button));
}

} // namespace quillfox
