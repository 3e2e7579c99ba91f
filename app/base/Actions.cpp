#include "app/base/Actions.h"

#include "app/base/CHILDWIN.h"

#include <QMenu>

namespace {

QString shortHint(const QString &hint)
{
    return hint.section(u'|', 0, 0);
}

QString longHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void copyState(const QAction *action, QAction *item, const QString &ownCaption)
{
    const QString caption = ownCaption.isEmpty() ? action->text() : ownCaption;
    const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
    // A menu shows the text after a tab as the item's shortcut; the item itself takes no key.
    item->setText(shortcut.isEmpty() ? caption : caption + u'\t' + shortcut);
    item->setIcon(action->icon());
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    item->setEnabled(action->isEnabled());
}

} // namespace

void SetHint(QAction *action, const QString &hint)
{
    action->setToolTip(shortHint(hint));
    action->setStatusTip(longHint(hint));
}

QAction *NewAction(QWidget *owner, const QString &objectName, const QString &caption,
                   const QString &hint, const QKeySequence &shortcut, const QIcon &icon)
{
    auto *action = new QAction(icon, caption, owner);
    action->setObjectName(objectName);
    SetHint(action, hint);
    action->setShortcut(shortcut);
    // A child window's keys work while it is the active child window, so that several windows
    // of one kind do not compete for them.
    if (qobject_cast<TMDIChild *>(owner))
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

QAction *BindMenuItem(QMenu *menu, const QString &objectName, QAction *action,
                      const QString &caption)
{
    auto *item = new QAction(menu);
    item->setObjectName(objectName);
    copyState(action, item, caption);
    QObject::connect(action, &QAction::changed, item,
                     [action, item, caption] { copyState(action, item, caption); });
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    menu->addAction(item);
    return item;
}
