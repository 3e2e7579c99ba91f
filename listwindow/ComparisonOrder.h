#pragma once

// The order of the chosen phones by the values one row of the comparison table gives them.
//
// Ascending: the values with a number first, by their first number (FirstNumber.h); then the
// other values in the locale's collation, letter case ignored, a yes or no mark read as the word
// "Да" or "Нет"; the empty values (nothing but blanks) last. Values that compare equal keep their
// order. Descending is the ascending order turned round with the empty values still last.

#include <QByteArray>
#include <QList>
#include <vector>

// The indexes of values in their new order.
std::vector<qsizetype> comparisonOrder(const QList<QByteArray> &values, bool descending);

// Which way the next ordering by a row runs: the opposite of the last one when that was by the
// same field and the chosen phones still stand as it left them, else ascending.
class OrderToggle {
public:
    bool descendingNext(const QByteArray &field, const QList<QByteArray> &models) const;
    void remember(const QByteArray &field, bool descending, const QList<QByteArray> &models);

private:
    QByteArray m_field;
    bool m_descending = false;
    QList<QByteArray> m_models;
    bool m_any = false;
};
