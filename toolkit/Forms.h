#pragma once

// Building forms in code: the windows' components are made with their object names (the names
// tests find them by) and laid out in columns.
//
//     edFind = named<QLineEdit>(QStringLiteral("edFind"), strip, QStringLiteral("Поиск"));
//
// is `new QLineEdit(QStringLiteral("Поиск"), strip)` named "edFind": the arguments after the
// parent are the constructor's own, and the parent goes last, where Qt's constructors take it.

#include <QString>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

// A new T owned by parent (none for a page that a tab control takes over later).
template <class T, class... Args>
T *named(const QString &objectName, QWidget *parent = nullptr, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(objectName);
    return widget;
}

// A tool bar shows the buttons that do not fit behind a button of its own, which has no name
// for a screen reader to say: it gets one.
inline void nameOverflowButton(QToolBar &bar)
{
    if (auto *button = bar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        button->setAccessibleName(QStringLiteral("Другие кнопки"));
}

// A column layout on parent, margin pixels around it and between its items.
inline QVBoxLayout *newColumn(QWidget *parent, int margin = 0)
{
    auto *column = new QVBoxLayout(parent);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(margin);
    return column;
}
