#pragma once

// Undo and redo in the frame's Правка menu: "Отменить" (Ctrl+Z) and "Повторить" (Ctrl+Shift+Z,
// Ctrl+Y) act on the undo stack of the active child window (TMDIChild::UndoStack), each window
// keeping its own; with no such window both are disabled. The captions name the change they
// would undo or redo ("Отменить добавление аппарата").
//
// A focused edit box keeps these keys for its own text, as edit boxes do.

#include <QObject>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QUndoGroup;
class QWidget;

class UndoMenu : public QObject {
    Q_OBJECT
public:
    // Adds the two actions to window (their keys work while it is active) and to menu.
    UndoMenu(QWidget &window, QMenu &menu, QMdiArea &frames);

    QAction *EditUndo1;
    QAction *EditRedo1;

private:
    void FollowActiveWindow(QMdiSubWindow *frame);
    void ShowState();

    QUndoGroup *m_group;
};
