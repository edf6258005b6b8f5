#pragma once

// Finds a window's control by its object name, the way a test reaches what a user sees without
// the window opening its members. A missing control fails the test at the caller's line and
// stops the run there, instead of handing a null pointer on into a crash.

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <QtTest>

namespace quillfox::test {

namespace detail {

// The window `object` belongs to: the first window among its widget ancestors (itself included).
inline const QObject* OwningWindow(const QObject* object) {
    for (const QObject* at = object; at != nullptr; at = at->parent()) {
        if (const auto* widget = qobject_cast<const QWidget*>(at); widget != nullptr && widget->isWindow())
            return widget;
    }
    return nullptr;
}

} // namespace detail

// The control of type T named `name` that belongs to `window` itself: controls of windows it
// owns (the configuration or description window) are passed over, though some share names.
// The default arguments name the caller's line (both compilers of this project fill them in so).
template <class T>
T* Control(const QObject& window, const char* name, const char* callerFile = __builtin_FILE(),
           int callerLine = __builtin_LINE()) {
    for (T* candidate : window.findChildren<T*>(QString::fromLatin1(name))) {
        if (qobject_cast<const QWidget*>(&window) == nullptr || detail::OwningWindow(candidate) == &window)
            return candidate;
    }
    const QByteArray message = QStringLiteral("no %1 named \"%2\" in %3")
                                   .arg(QString::fromLatin1(T::staticMetaObject.className()),
                                        QString::fromLatin1(name), window.objectName())
                                   .toUtf8();
    QTest::qFail(message.constData(), callerFile, callerLine);
    qFatal("%s", message.constData());
}

} // namespace quillfox::test
