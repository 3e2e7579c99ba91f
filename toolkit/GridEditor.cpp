// The grid's cell editor: a line edit lying over the current cell, and the keys it leaves to the
// grid.

#include "toolkit/GridPrivate.h"
#include "toolkit/text/Text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

// ---- the private part: editor ----

bool TStringGrid::Private::hasFocusWithin() const
{
    return q->hasFocus() || (editor && editor->hasFocus());
}

// This asks about the current cell, which need not be the one in `editing`; openEditor relies on
// that to decide whether the editor may open there.
bool TStringGrid::Private::canEdit() const
{
    return options.testFlag(Option::Editing) && isSelectable(current.col, current.row);
}

void TStringGrid::Private::createEditor()
{
    // As a child of the viewport the editor shares its coordinates, so placeEditor can use
    // rectOf's result as the geometry unchanged.
    editor = new QLineEdit(q->viewport());
    editor->setFrame(false);
    editor->setFocusPolicy(Qt::ClickFocus); // not a Tab stop of its own
    editor->hide();
    editor->installEventFilter(q);
    // textEdited reports only what the user changes. The setText and clear calls made by the grid
    // do not raise it, so they never write to the cell on their own.
    QObject::connect(editor, &QLineEdit::textEdited, q,
                     [this](const QString &text) { editorEdited(text); });
}

void TStringGrid::Private::openEditor()
{
    if (!canEdit())
        return;
    if (!editor)
        createEditor();
    // Reopening on the same cell keeps the text, the cursor and `editingBefore`, so Escape still
    // goes back to the text from the first opening.
    if (editing != current) {
        editing = current;
        editingBefore = cells[editing.col][editing.row].text;
        editor->setFont(q->font());
        editor->setText(text::toScreen(editingBefore));
        editor->selectAll();
    }
    placeEditor();
    editor->setFocus();
    q->viewport()->update();
}

void TStringGrid::Private::closeEditor()
{
    if (!editing.isValid())
        return;
    // Cleared before the editor is hidden: hiding a focused editor sends a focus-out that can lead
    // back here through focusLeft, and that inner call then returns at once.
    editing = {};
    // Read before hide(), which takes the focus away from the editor.
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    if (hadFocus)
        q->setFocus();
    q->viewport()->update();
}

void TStringGrid::Private::focusLeft(Qt::FocusReason reason)
{
    // Qt has already recorded the new focus widget when it delivers the focus-out event, so this
    // tells where the focus went.
    const QWidget *now = QApplication::focusWidget();
    const bool staysNear = now == q || (editor && now == editor) ||
                           reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    if (!staysNear)
        closeEditor();
}

void TStringGrid::Private::placeEditor()
{
    if (!editing.isValid())
        return;
    const QRect rect = rectOf(editing.col, editing.row);
    // A cell out of view only hides the editor. `editing` stays set, so a later call shows the
    // editor again with its text. The grid takes the focus first, which focusLeft accepts as
    // staying near; hiding a focused editor would pass the focus along the chain.
    if (rect.isEmpty()) {
        if (editor->hasFocus())
            q->setFocus();
        editor->hide();
        return;
    }
    editor->setGeometry(rect);
    editor->show();
}

// Writes each edit straight into the cell, so closing the editor has nothing left to store.
void TStringGrid::Private::editorEdited(const QString &screenText)
{
    if (!editing.isValid())
        return;
    const Coord at = editing;
    cells[at.col][at.row].text = text::fromScreen(screenText);
    q->viewport()->update(rectOf(at.col, at.row));
    if (q->onSetEditText)
        q->onSetEditText(at.col, at.row, cells[at.col][at.row].text);
}

void TStringGrid::Private::revertEditor()
{
    if (editor->text() != text::toScreen(editingBefore)) {
        editor->setText(text::toScreen(editingBefore));
        // setText raises no textEdited, so the cell is written and onSetEditText is told by hand.
        editorEdited(editor->text());
    }
}

bool TStringGrid::Private::filterTypedKey(QKeyEvent *event, std::unique_ptr<QKeyEvent> &replacement)
{
    const QString typed = event->text();
    // Keys such as Backspace, Return and Escape carry a control character as their text, so they
    // pass through onKeyPress too.
    const bool character =
        !typed.isEmpty() && typed.front() != QChar(0x7f) && typed.front() != u'\t';
    if (!character || !q->onKeyPress || forwardingKey)
        return true;
    QChar key = typed.front();
    q->onKeyPress(key);
    if (key.isNull())
        return false;
    // Only the text changes; the key code and modifiers stay those of the pressed key.
    if (key != typed.front())
        replacement = std::make_unique<QKeyEvent>(event->type(), event->key(), event->modifiers(),
                                                  QString(key));
    return true;
}

void TStringGrid::Private::forwardToEditor(QKeyEvent *event)
{
    // sendEvent delivers before it returns, so the flag covers just this key. Under it eventFilter
    // skips both onKeyPress and editorKey, and the line edit receives the key.
    forwardingKey = true;
    QCoreApplication::sendEvent(editor, event);
    forwardingKey = false;
}

bool TStringGrid::Private::editorKey(QKeyEvent *event)
{
    const int pos = editor->cursorPosition();
    const bool noSelection = !editor->hasSelectedText();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return navigate(event);
    case Qt::Key_Left:
        // Left and Right leave the cell only from the end of the text and with nothing selected.
        // In "abc", Right moves on from cursor position 3 but stays in the editor at 2. A freshly
        // opened editor has its text selected, so the first arrow only drops the selection.
        return pos == 0 && noSelection && navigate(event);
    case Qt::Key_Right:
        return pos == editor->text().size() && noSelection && navigate(event);
    case Qt::Key_Home:
    case Qt::Key_End:
        return event->modifiers().testFlag(Qt::ControlModifier) && navigate(event);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!options.testFlag(Option::AlwaysShowEditor))
            closeEditor();
        return true;
    case Qt::Key_Escape:
        // Reverting comes before closing, because editorEdited does nothing once `editing` is
        // cleared.
        revertEditor();
        if (!options.testFlag(Option::AlwaysShowEditor))
            closeEditor();
        return true;
    default:
        return false;
    }
}

// ---- editor ----

bool TStringGrid::isEditing() const
{
    return d->editing.isValid();
}

void TStringGrid::showEditor()
{
    d->openEditor();
}

void TStringGrid::hideEditor()
{
    d->closeEditor();
}

QLineEdit *TStringGrid::editor() const
{
    return d->editor;
}

// ---- events ----

bool TStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->editor)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        std::unique_ptr<QKeyEvent> replacement;
        if (!d->filterTypedKey(key, replacement))
            return true;
        if (replacement) {
            d->forwardToEditor(replacement.get());
            return true;
        }
        // True keeps the key from the line edit, false lets it through.
        return !d->forwardingKey && d->editorKey(key);
    }
    case QEvent::FocusIn:
        // The focus frame and the focused cell's colours depend on hasFocusWithin, so either focus
        // change needs a repaint.
        viewport()->update();
        break;
    case QEvent::FocusOut:
        d->focusLeft(static_cast<QFocusEvent *>(event)->reason());
        viewport()->update();
        break;
    default:
        break;
    }
    return false;
}
