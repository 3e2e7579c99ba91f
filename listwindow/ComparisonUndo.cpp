/*
 * Hands one of two stored model lists to the callback; QUndoStack::push calls redo itself, and
 * that first call only clears m_done.
 */
#include "listwindow/ComparisonUndo.h"

ComparisonChange::ComparisonChange(const QString &text, QList<QByteArray> before,
                                   QList<QByteArray> after, Apply apply)
    : QUndoCommand(text)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_apply(std::move(apply))
{}

void ComparisonChange::undo()
{
    m_apply(m_before);
}

void ComparisonChange::redo()
{
    if (m_done) {
        m_done = false;
        return;
    }
    m_apply(m_after);
}
