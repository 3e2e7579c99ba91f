/*
 * Gathers the ticked fields and tests a phone against them in turn; the first field that fails
 * rejects it.
 */
#include "listwindow/PhoneFilter.h"

#include "toolkit/Text.h"

void PhoneFilter::addField(const QByteArray &name, const TStrings &values, const QList<bool> &ticks,
                           const NumericRange &range)
{
    Field field{name, {}, range, ticks.contains(true)};
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QByteArray key = text::upperAll(values[i]);
        // A value beyond the end of a shorter tick list counts as unticked.
        if (!field.ticked.contains(key))
            field.ticked.insert(key, ticks.value(i));
    }
    m_fields.push_back(std::move(field));
}

bool PhoneFilter::passes(const TPhone &phone) const
{
    if (!m_on)
        return true;
    for (const Field &field : m_fields) {
        const QByteArray value = GetParamValue(phone, field.name);
        if (value.isEmpty())
            return false;
        const bool ranged = !field.range.isEmpty();
        // The default of true lets unlisted values through. With a range and no ticks this test is
        // skipped, so the range alone decides.
        if ((field.anyTicked || !ranged) && !field.ticked.value(text::upperAll(value), true))
            return false;
        if (ranged && !field.range.contains(value))
            return false;
    }
    return true;
}
