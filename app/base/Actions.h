#pragma once

// Actions as the windows declare them: a caption, a hint "short|long" (the short part is the tool
// tip, the long part the status bar text; a hint without "|" is both), a shortcut and an icon.
// Menu items are actions of their own bound to an action: they show its state and run it, and
// may carry a caption of their own. Binding lets a menu item be hidden while its action stays
// visible, so the action's shortcut keeps working.

#include <QAction>
#include <QKeySequence>
#include <QString>

class QMenu;

void SetHint(QAction *action, const QString &hint);

// A new action of owner, which takes it into its own actions: its shortcut works while owner's
// window is active, or, for a child window, while that child window is the active one.
QAction *NewAction(QWidget *owner, const QString &objectName, const QString &caption,
                   const QString &hint = {}, const QKeySequence &shortcut = {},
                   const QIcon &icon = {});

// A menu item of menu bound to action; an empty caption takes the action's caption.
QAction *BindMenuItem(QMenu *menu, const QString &objectName, QAction *action,
                      const QString &caption = {});
