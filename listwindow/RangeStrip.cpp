/*
 * Edits the range of one field at a time while keeping those of all fields added. A field has its
 * typed texts in m_texts and its range in effect in m_applied, both at the same index. Typing
 * changes the texts alone; finishing reads them into a range and signals it if it differs. A field
 * must be added before it can be shown, and range gives the applied bounds, not text still being
 * typed.
 */
#include "listwindow/RangeStrip.h"

#include "toolkit/Forms.h"
#include "toolkit/Guard.h"
#include "toolkit/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

QLineEdit *newBound(QWidget *parent, const QString &objectName, const QString &accessibleName)
{
    auto *edit = named<QLineEdit>(objectName, parent);
    edit->setAccessibleName(accessibleName);
    return edit;
}

} // namespace

RangeStrip::RangeStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RangeStrip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    auto *fromLabel = new QLabel(QStringLiteral("от"), this);
    edRangeFrom = newBound(this, QStringLiteral("edRangeFrom"), QStringLiteral("Не меньше"));
    auto *toLabel = new QLabel(QStringLiteral("до"), this);
    edRangeTo = newBound(this, QStringLiteral("edRangeTo"), QStringLiteral("Не больше"));
    fromLabel->setBuddy(edRangeFrom);
    toLabel->setBuddy(edRangeTo);
    row->addWidget(fromLabel);
    row->addWidget(edRangeFrom, 1);
    row->addWidget(toLabel);
    row->addWidget(edRangeTo, 1);
    setToolTip(QStringLiteral("Первое число значения: от и до включительно"));
    for (QLineEdit *edit : {edRangeFrom, edRangeTo}) {
        guard::connect(edit, &QLineEdit::textChanged, this, &RangeStrip::Edited);
        // The signal comes on Enter or when the focus leaves, even with nothing changed, so
        // Finished compares before it reports.
        guard::connect(edit, &QLineEdit::editingFinished, this, &RangeStrip::Finished);
    }
    // The strip stays disabled until showField shows a field that has numbers.
    setEnabled(false);
}

void RangeStrip::addField()
{
    // Both lists grow together, so an index valid in one is valid in the other.
    m_texts.emplace_back();
    m_applied.emplace_back();
}

void RangeStrip::showField(int index, bool hasNumbers)
{
    // A range typed but not yet finished counts before another field is shown.
    Finished();
    // An index outside the list becomes -1, which empties and disables the strip.
    m_shown = index >= 0 && size_t(index) < m_texts.size() ? index : -1;
    // Unblocked, setting the first edit would run Edited, which reads both edits: it would store
    // the previous field's upper bound in the new field's texts, and the next line would then show
    // it.
    const QSignalBlocker quietFrom(edRangeFrom);
    const QSignalBlocker quietTo(edRangeTo);
    edRangeFrom->setText(m_shown < 0 ? QString() : text::toScreen(m_texts[size_t(m_shown)].first));
    edRangeTo->setText(m_shown < 0 ? QString() : text::toScreen(m_texts[size_t(m_shown)].second));
    setEnabled(m_shown >= 0 && hasNumbers);
}

NumericRange RangeStrip::range(int index) const
{
    return index >= 0 && size_t(index) < m_applied.size() ? m_applied[size_t(index)]
                                                          : NumericRange();
}

void RangeStrip::Edited()
{
    if (m_shown >= 0)
        m_texts[size_t(m_shown)] = {text::fromScreen(edRangeFrom->text()),
                                    text::fromScreen(edRangeTo->text())};
}

void RangeStrip::Finished()
{
    if (m_shown < 0)
        return;
    const auto &[from, to] = m_texts[size_t(m_shown)];
    const NumericRange now = NumericRange::fromTexts(from, to);
    // Texts that read as the same bounds, such as "1,5" retyped as "1.5", cause no signal.
    if (now == m_applied[size_t(m_shown)])
        return;
    // The range is stored before the signal, so a receiver that calls range already gets the new
    // one.
    m_applied[size_t(m_shown)] = now;
    Q_EMIT rangeChanged(m_shown);
}
