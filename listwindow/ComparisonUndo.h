#pragma once

// One change of a list window's chosen phones (adding, removing, ordering, clearing) on its undo
// stack. The change is made by the window before the command is pushed, in the window's own way;
// undo and redo then put back the chosen models as they were before or after it, through apply.

#include <QByteArray>
#include <QList>
#include <QUndoCommand>
#include <functional>

class ComparisonChange : public QUndoCommand {
public:
    using Apply = std::function<void(const QList<QByteArray> &models)>;

    // text names the change in the Правка menu ("Отменить " + text).
    ComparisonChange(const QString &text, QList<QByteArray> before, QList<QByteArray> after,
                     Apply apply);

    void undo() override;
    // Does nothing the first time: the window made the change already.
    void redo() override;

private:
    QList<QByteArray> m_before;
    QList<QByteArray> m_after;
    Apply m_apply;
    bool m_done = true;
};
