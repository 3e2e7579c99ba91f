/*
 * Holds byte texts as tickable items and tells the user's ticks from the program's. Each item
 * carries its original bytes beside the text shown, and look-ups and results use those bytes. Qt
 * reports every item change through one signal, so methods that change items raise
 * m_settingByProgram meanwhile, and the constructor's handler stays silent while it is up.
 */
#include "listwindow/CheckList.h"

#include "toolkit/text/Text.h"

#include <QScopedValueRollback>

namespace {
constexpr int TextRole = Qt::UserRole;
}

TCheckListBox::TCheckListBox(QWidget *parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_settingByProgram)
            Q_EMIT clickCheck(row(item));
    });
}

void TCheckListBox::addText(const QByteArray &text)
{
    auto *item = new QListWidgetItem(text::toScreen(text));
    item->setData(TextRole, text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    const QScopedValueRollback quiet(m_settingByProgram, true);
    // The list takes ownership of the item.
    addItem(item);
}

QByteArray TCheckListBox::text(int index) const
{
    // item gives null for an index out of range, so the result is then empty, as it also is for an
    // item with empty text.
    const QListWidgetItem *entry = item(index);
    return entry ? entry->data(TextRole).toByteArray() : QByteArray();
}

// A parameter called text would hide the member text(i) used here.
int TCheckListBox::indexOf(const QByteArray &wanted) const
{
    for (int i = 0; i < count(); ++i) {
        if (text::equalsIgnoreCase(text(i), wanted))
            return i;
    }
    return -1;
}

bool TCheckListBox::checked(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void TCheckListBox::setChecked(int index, bool on)
{
    if (QListWidgetItem *entry = item(index)) {
        // Restores the flag's former value on leaving the block, by whatever way.
        const QScopedValueRollback quiet(m_settingByProgram, true);
        entry->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void TCheckListBox::uncheckAll()
{
    for (int i = 0; i < count(); ++i)
        setChecked(i, false);
}

QList<QByteArray> TCheckListBox::checkedTexts() const
{
    QList<QByteArray> texts;
    for (int i = 0; i < count(); ++i) {
        if (checked(i))
            texts.append(text(i));
    }
    return texts;
}
