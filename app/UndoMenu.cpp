/*
 * Routes one pair of undo and redo actions through a QUndoGroup. The frame area's activation
 * signal picks the group's active stack, the group's own signals then refresh the actions' enabled
 * state and captions, and triggering an action goes straight to the group. A child window's stack
 * joins the group when that window is first activated.
 */
#include "app/UndoMenu.h"

#include "app/Actions.h"
#include "app/CHILDWIN.h"
#include "toolkit/Guard.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUndoGroup>
#include <QUndoStack>

namespace {

const QString UndoCaption = QStringLiteral("Отменить");
const QString RedoCaption = QStringLiteral("Повторить");

QString captionFor(const QString &verb, const QString &change)
{
    return change.isEmpty() ? verb : verb + u' ' + change;
}

} // namespace

UndoMenu::UndoMenu(QWidget &window, QMenu &menu, QMdiArea &frames)
    : QObject(&window)
    , m_group(new QUndoGroup(this))
{
    EditUndo1 = NewAction(&window, QStringLiteral("EditUndo1"), UndoCaption,
                          QStringLiteral("Отменить последнее изменение сравнения"),
                          QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditRedo1 = NewAction(&window, QStringLiteral("EditRedo1"), RedoCaption,
                          QStringLiteral("Повторить отменённое изменение сравнения"));
    EditRedo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The menu's first entries, before cut, copy and paste.
    QAction *first = menu.actions().value(0);
    // In an empty menu first is null, and inserting before null appends, so the order undo, redo,
    // separator holds there too.
    menu.insertAction(first, EditUndo1);
    menu.insertAction(first, EditRedo1);
    menu.insertSeparator(first);

    guard::connect(EditUndo1, &QAction::triggered, m_group, &QUndoGroup::undo);
    guard::connect(EditRedo1, &QAction::triggered, m_group, &QUndoGroup::redo);
    for (const auto signal : {&QUndoGroup::canUndoChanged, &QUndoGroup::canRedoChanged})
        connect(m_group, signal, this, &UndoMenu::ShowState);
    for (const auto signal : {&QUndoGroup::undoTextChanged, &QUndoGroup::redoTextChanged})
        connect(m_group, signal, this, &UndoMenu::ShowState);
    connect(m_group, &QUndoGroup::activeStackChanged, this, &UndoMenu::ShowState);
    connect(&frames, &QMdiArea::subWindowActivated, this, &UndoMenu::FollowActiveWindow);
    // The group signals changes only, so the starting state, both actions disabled with bare
    // captions, has to be set here.
    ShowState();
}

void UndoMenu::FollowActiveWindow(QMdiSubWindow *frame)
{
    // A null frame, or one whose widget is no TMDIChild, ends in a null stack; making that the
    // active one leaves the group with nothing to undo or redo.
    const auto *child = frame ? qobject_cast<TMDIChild *>(frame->widget()) : nullptr;
    QUndoStack *stack = child ? child->UndoStack : nullptr;
    // Activation repeats, but a stack is added once. A QUndoStack takes itself out of its group
    // when destroyed, so nothing is removed here.
    if (stack && !m_group->stacks().contains(stack))
        m_group->addStack(stack);
    m_group->setActiveStack(stack);
}

void UndoMenu::ShowState()
{
    EditUndo1->setEnabled(m_group->canUndo());
    EditRedo1->setEnabled(m_group->canRedo());
    EditUndo1->setText(captionFor(UndoCaption, m_group->undoText()));
    EditRedo1->setText(captionFor(RedoCaption, m_group->redoText()));
}
