/*
 * Builds a hash table from model names to phones and answers look-ups from it. The table holds
 * plain pointers, so the phones must outlive the index.
 */
#include "listwindow/parts/PhoneIndex.h"

#include <algorithm>

namespace {

char raisedLatin(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

size_t PhoneIndex::LatinCaseHash::operator()(const QByteArray &name) const
{
    // FNV-1a over the raised bytes.
    size_t hash = size_t(14695981039346656037ull);
    for (const char c : name) {
        // Raising here must match LatinCaseEqual, or equal names could land in different buckets.
        hash ^= static_cast<unsigned char>(raisedLatin(c));
        hash *= size_t(1099511628211ull);
    }
    return hash;
}

bool PhoneIndex::LatinCaseEqual::operator()(const QByteArray &a, const QByteArray &b) const
{
    // The sizes are compared first because std::equal reads as many bytes of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return raisedLatin(x) == raisedLatin(y);
           });
}

PhoneIndex::PhoneIndex(const TPhoneList &phones)
{
    m_byName.reserve(phones.size());
    // emplace keeps the first phone of a name.
    for (const auto &phone : phones)
        m_byName.emplace(phone->ModelName, phone.get());
}

const TPhone *PhoneIndex::find(const QByteArray &modelName) const
{
    const auto it = m_byName.find(modelName);
    return it == m_byName.end() ? nullptr : it->second;
}
