/*
 * Keeps three shared actions in step with the widget that has the keyboard focus and carries them
 * out on it. Each focus change goes to FollowFocus, which resolves the widget to an editor,
 * follows that editor's selection signal and ends in UpdateState. Selection and clipboard changes
 * lead to UpdateState directly. Cut, Copy and Paste then work on the remembered editor, so it must
 * be current whenever an action can be triggered.
 */
#include "app/base/EditActions.h"

#include "toolkit/Guard.h"
#include "toolkit/TStringGrid.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A grid that has something to copy: copying is all it allows.
TStringGrid *copyingGrid(QWidget *widget)
{
    auto *grid = qobject_cast<TStringGrid *>(widget);
    return grid && grid->onCopy ? grid : nullptr;
}

// The edit field a widget with the focus stands for, or null.
QWidget *editorOf(QWidget *widget)
{
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget) ||
        qobject_cast<QTextEdit *>(widget) || copyingGrid(widget))
        return widget;
    // In a spin box the focus is reported for the box, not for the line edit inside it, so the
    // inner field is looked up here.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return spin->findChild<QLineEdit *>();
    return nullptr;
}

bool clipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

struct EditorState {
    bool hasSelection = false;
    bool writable = false;
};

EditorState stateOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return {line->hasSelectedText(), !line->isReadOnly()};
    if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        return {plain->textCursor().hasSelection(), !plain->isReadOnly()};
    if (auto *rich = qobject_cast<QTextEdit *>(editor))
        return {rich->textCursor().hasSelection(), !rich->isReadOnly()};
    // A grid always reports a selection and is never writable, which enables copy and keeps cut
    // and paste disabled.
    if (copyingGrid(editor))
        return {true, false};
    return {};
}

// The three edit classes share no base class with cut, copy and paste, so operation is a generic
// lambda instantiated for each of them. A null editor fails every cast and nothing happens.
template <class Operation> void apply(QWidget *editor, Operation operation)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        operation(line);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        operation(plain);
    else if (auto *rich = qobject_cast<QTextEdit *>(editor))
        operation(rich);
}

} // namespace

TEditActions::TEditActions(QAction *cut, QAction *copy, QAction *paste, QObject *parent)
    : QObject(parent)
    , m_cut(cut)
    , m_copy(copy)
    , m_paste(paste)
{
    guard::connect(m_cut, &QAction::triggered, this, &TEditActions::Cut);
    guard::connect(m_copy, &QAction::triggered, this, &TEditActions::Copy);
    guard::connect(m_paste, &QAction::triggered, this, &TEditActions::Paste);
    guard::connect(qApp, &QApplication::focusChanged, this,
                   [this](QWidget *, QWidget *now) { FollowFocus(now); });
    guard::connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                   &TEditActions::UpdateState);
    // A widget may have had the focus before the connections above were made, and focusChanged
    // will not report it.
    FollowFocus(QApplication::focusWidget());
}

void TEditActions::FollowFocus(QWidget *now)
{
    // Connections to the previous editor go first; otherwise they would pile up each time the
    // focus returns to it, and fields without the focus would still trigger updates.
    for (const QMetaObject::Connection &connection : m_editorConnections)
        disconnect(connection);
    m_editorConnections.clear();
    m_editor = editorOf(now);
    auto follow = [this](auto *editor, auto signal) {
        m_editorConnections.push_back(
            guard::connect(editor, signal, this, &TEditActions::UpdateState));
    };
    // A grid gets no connection here: its copy state does not depend on a selection.
    if (auto *line = qobject_cast<QLineEdit *>(m_editor))
        follow(line, &QLineEdit::selectionChanged);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_editor))
        follow(plain, &QPlainTextEdit::selectionChanged);
    else if (auto *rich = qobject_cast<QTextEdit *>(m_editor))
        follow(rich, &QTextEdit::selectionChanged);
    UpdateState();
}

void TEditActions::UpdateState()
{
    // With text on the clipboard, a read-only line edit with selected text yields {true, false},
    // so only copy is enabled; a writable one with no selection yields {false, true}, so only
    // paste is. With no editor both flags are false and all three actions are disabled.
    const EditorState state = stateOf(m_editor);
    m_cut->setEnabled(state.hasSelection && state.writable);
    m_copy->setEnabled(state.hasSelection);
    m_paste->setEnabled(m_editor && state.writable && clipboardHasText());
}

void TEditActions::Cut()
{
    apply(m_editor, [](auto *editor) { editor->cut(); });
}

void TEditActions::Copy()
{
    if (TStringGrid *grid = copyingGrid(m_editor)) {
        QApplication::clipboard()->setText(grid->onCopy());
        return;
    }
    apply(m_editor, [](auto *editor) { editor->copy(); });
}

void TEditActions::Paste()
{
    apply(m_editor, [](auto *editor) { editor->paste(); });
}
