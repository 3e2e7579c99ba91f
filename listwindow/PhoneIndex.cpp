/*
 * Maps raised model names to phones it does not own, so the phone list must outlive the index.
 */
#include "listwindow/PhoneIndex.h"

#include "toolkit/Text.h"

PhoneIndex::PhoneIndex(const TPhoneList &phones)
{
    m_byName.reserve(qsizetype(phones.size()));
    for (const auto &phone : phones) {
        const QByteArray key = text::upperLatin(phone->ModelName);
        // Inserting again would replace the earlier phone, and the first must win.
        if (!m_byName.contains(key))
            m_byName.insert(key, phone.get());
    }
}

const TPhone *PhoneIndex::find(const QByteArray &modelName) const
{
    return m_byName.value(text::upperLatin(modelName), nullptr);
}
