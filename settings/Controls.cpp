/*
 * Form controls built on Qt widgets, with helpers for grids and the wait cursor. The spin box
 * works from its text, so that half-typed input counts as a change, and the radio group keeps
 * button ids equal to item positions. The grid helpers keep the header row in place whatever count
 * is asked for.
 */
#include "settings/Controls.h"

#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

TSpinEdit::TSpinEdit(int minimum, int maximum, int initial, QWidget *parent)
    : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(initial);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Noted before the signals are connected, so the initial value is not reported as a change.
    m_shownText = text();
    // The spin box reports values the program sets, the line edit the user's typing, also of
    // texts that are no value yet; each change of the text is signalled once.
    connect(this, &QSpinBox::textChanged, this, &TSpinEdit::NoteText);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::NoteText);
}

void TSpinEdit::NoteText()
{
    // One edit can arrive through both signals; the second finds the text already noted.
    if (text() == m_shownText)
        return;
    m_shownText = text();
    Q_EMIT Changed();
}

// Reads the text as it stands, so a number still being typed may lie outside the range. An empty
// field or a lone sign gives the minimum.
int TSpinEdit::Value() const
{
    bool ok = false;
    const int number = cleanText().toInt(&ok);
    return ok ? number : minimum();
}

QValidator::State TSpinEdit::validate(QString &input, int &) const
{
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]*$"));
    if (!wholeNumber.match(input).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    const int number = input.toInt(&ok);
    if (!ok) // a sign alone, nothing, or a number too long for the field
        return input.size() <= 1 ? QValidator::Intermediate : QValidator::Invalid;
    // Out of range is still unfinished: with a range of 10 to 200, "1" must be accepted on the way
    // to "15".
    return number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                      : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString &input) const
{
    bool ok = false;
    const int number = input.toInt(&ok);
    // With a range of 10 to 200, "300" becomes 200 and an empty text 10.
    input = QString::number(ok ? std::clamp(number, minimum(), maximum()) : minimum());
}

TRadioGroup::TRadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_buttons(new QButtonGroup(this))
    , m_column(new QVBoxLayout(this))
{
    m_column->setAlignment(Qt::AlignTop);
}

void TRadioGroup::ClearItems()
{
    for (QAbstractButton *button : m_buttons->buttons()) {
        m_buttons->removeButton(button);
        delete button;
    }
    m_items.clear();
}

void TRadioGroup::AddItem(const QByteArray &caption)
{
    auto *button = new QRadioButton(text::toScreen(caption), this);
    button->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(m_items.size()));
    // The id is the item's position, taken before the caption is appended; ItemIndex() and
    // SetItemIndex() rely on this.
    m_buttons->addButton(button, int(m_items.size()));
    m_column->addWidget(button);
    m_items.append(caption);
}

int TRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // With 3 items, 7 selects the last one, and any negative index becomes -1, which matches no
    // button and so clears the choice.
    index = std::min(std::max(index, -1), ItemCount() - 1);
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last checked button by itself.
    m_buttons->setExclusive(false);
    for (QAbstractButton *other : m_buttons->buttons())
        other->setChecked(false);
    m_buttons->setExclusive(true);
}

TActionButton::TActionButton(QAction *action, QWidget *parent)
    : QPushButton(action->text(), parent)
{
    setEnabled(action->isEnabled());
    // Tied to this button, so the connection ends when the button is destroyed.
    connect(action, &QAction::changed, this, [this, action] {
        setText(action->text());
        setEnabled(action->isEnabled());
    });
    connect(this, &QPushButton::clicked, action, &QAction::trigger);
}

WaitCursor::WaitCursor()
{
    // Qt stacks override cursors, so nested objects each undo their own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void SetGridRowCount(TStringGrid &grid, int count)
{
    // Row 0 is the header and stays even for a count of 0; editing is then off, as there are no
    // entries.
    grid.setRowCount(std::max(count, 1));
    const bool hasEntryRows = grid.rowCount() > 1;
    // The grid gives up its fixed row when it holds no other; it comes back with the entry rows.
    if (hasEntryRows)
        grid.setFixedRows(1);
    grid.setOption(TStringGrid::Option::Editing, hasEntryRows);
}

// Shrinking from 5 rows to 3 stores the texts of rows 3 and 4; growing to 4 later brings row 3
// back and keeps row 4 stored.
void TKeptRows::SetRowCount(TStringGrid &grid, int count)
{
    const int before = grid.rowCount();
    // Must run before the grid shrinks, while the texts are still there.
    for (int row = std::max(count, 1); row < before; ++row)
        m_dropped[row] = grid.rowTexts(row);
    SetGridRowCount(grid, count);
    for (int row = before; row < grid.rowCount(); ++row) {
        const auto kept = m_dropped.find(row);
        if (kept != m_dropped.end()) {
            grid.setRowTexts(row, kept->second);
            m_dropped.erase(kept);
        }
    }
}
