#pragma once

// The "от"/"до" strip above the phone filter's value lists: one range per filter field, the
// edits showing the range of the field selected in the field list. The strip is enabled for a
// field whose values carry numbers. A range counts like the ticks of its field's value list:
// only while the field is ticked and the filter is on (PhoneFilter.h says how the two join).

#include "listwindow/NumericRange.h"

#include <QWidget>
#include <utility>
#include <vector>

class QLineEdit;

class RangeStrip : public QWidget {
    Q_OBJECT
public:
    explicit RangeStrip(QWidget *parent = nullptr);

    // A new last field, without a range.
    void addField();
    // Shows the range of field index (-1 for none) in the edits; hasNumbers enables them.
    void showField(int index, bool hasNumbers);
    NumericRange range(int index) const;

    QLineEdit *edRangeFrom;
    QLineEdit *edRangeTo;

Q_SIGNALS:
    // The user finished editing (Enter, or the focus left an edit) and the range of field index
    // now reads otherwise than before.
    void rangeChanged(int index);

private:
    void Edited();
    void Finished();

    // The typed texts of each field, 1251 bytes, and the range they last gave.
    std::vector<std::pair<QByteArray, QByteArray>> m_texts;
    std::vector<NumericRange> m_applied;
    int m_shown = -1;
};
