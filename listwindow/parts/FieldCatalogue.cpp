/*
 * Reads, extends and writes the list of fields and their known values kept in an ini file. Read
 * builds the list from numbered sections, Collect adds to it what the loaded phones hold, and
 * Write puts it back under the same section and key names. Names and values are matched through
 * copies with every letter raised, while the list itself keeps the spelling first met. Collect
 * takes whatever list it is given, empty or read from a file, and changes it in place.
 */
#include "listwindow/parts/FieldCatalogue.h"

#include "ini/IniFiles.h"
#include "toolkit/text/Text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace fieldcatalogue {
namespace {

const QByteArray InfoSection = "info";
const QByteArray CountKey = "count";
const QByteArray NameKey = "name";
const QByteArray MissingName = "ERROR!!!";
const QByteArray MissingValue = "ERROR!!!!";

QByteArray fieldSection(qsizetype i)
{
    return "AA" + QByteArray::number(i);
}

QByteArray valueKey(qsizetype j)
{
    return "bb" + QByteArray::number(j);
}

// A line without "=" has an empty name, the same as a line that starts with "=".
QByteArray lineName(QByteArrayView line)
{
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : text::trimmedView(line.first(equals)).toByteArray();
}

// GetParamValue for every name a phone holds, from one pass over its lines: the trimmed value of
// the last line with that trimmed name, names compared with only Latin a-z raised.
class PhoneValues {
public:
    explicit PhoneValues(const TPhone &phone)
    {
        m_values.reserve(phone.Params.size());
        for (const QByteArrayView line : phone.Params) {
            const qsizetype equals = line.indexOf('=');
            // QHash::insert replaces the value of an equal key, which is what makes the last line
            // win. A line without "=" is stored whole under the empty name.
            m_values.insert(
                text::upperLatin(lineName(line)),
                text::trimmedView(equals < 0 ? line : line.sliced(equals + 1)).toByteArray());
        }
    }
    QByteArray value(const QByteArray &name) const
    {
        return m_values.value(text::upperLatin(name));
    }

private:
    QHash<QByteArray, QByteArray> m_values;
};

// Sorts positions instead of the texts, so that each collation key is made once and not at every
// comparison. For the values "в", "а", "б" the order becomes 1, 2, 0, and the texts are then
// copied out in that order. The sort is stable: values with equal keys stay as they were.
void sortByCollation(TStrings &values)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(values.size()));
    for (const QByteArray &value : values)
        keys.push_back(text::collationKey(value));
    std::vector<qsizetype> order(size_t(values.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });
    TStrings sorted;
    sorted.reserve(values.size());
    for (const qsizetype i : order)
        sorted.append(values[i]);
    values = std::move(sorted);
}

// The keys of a section with their values, as ReadString finds them (the last line of a key
// counts, letter case ignored), read in one pass: a field with thousands of values would cost a
// scan of the section for every one of them otherwise.
QHash<QByteArray, QByteArray> sectionKeys(const TMemIniFile &file, const QByteArray &section)
{
    QHash<QByteArray, QByteArray> keys;
    for (const QByteArray &line : file.ReadSectionValues(section)) {
        const qsizetype equals = line.indexOf('=');
        // The keys are stored raised, so every look-up in the result has to raise its key too.
        // Lines without "=" are skipped.
        if (equals >= 0)
            keys.insert(text::upperAll(line.left(equals)), line.mid(equals + 1));
    }
    return keys;
}

int integerOr(const QByteArray &text, int fallback)
{
    int value = fallback;
    return ini::parseInteger(text, value) ? value : fallback;
}

} // namespace

FieldList Read(const TMemIniFile &file)
{
    FieldList fields;
    // A negative count passes std::min unchanged and simply runs no loop; the same holds for the
    // value count below.
    const int count = std::min(file.ReadInteger(InfoSection, CountKey, 0), MaxFields);
    const QByteArray countKey = text::upperAll(CountKey);
    const QByteArray nameKey = text::upperAll(NameKey);
    for (int i = 0; i < count; ++i) {
        const QHash<QByteArray, QByteArray> keys = sectionKeys(file, fieldSection(i));
        FieldEntry field{keys.value(nameKey, MissingName), {}};
        const int values = std::min(integerOr(keys.value(countKey), 0), MaxValues);
        for (int j = 0; j < values; ++j)
            field.values.append(keys.value(text::upperAll(valueKey(j)), MissingValue));
        fields.push_back(std::move(field));
    }
    return fields;
}

void Collect(FieldList &fields, const TPhoneList &phones)
{
    // Field and value texts with every letter raised, for the case-insensitive look-ups.
    QHash<QByteArray, size_t> fieldIndex;
    // known and grown run parallel to fields: entry i of each belongs to fields[i], so all three
    // must grow together.
    std::vector<QSet<QByteArray>> known(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        // If two fields of the list differ only in letter case, the later index replaces the
        // earlier one and new values go to the later field.
        fieldIndex.insert(text::upperAll(fields[i].name), i);
        for (const QByteArray &value : fields[i].values)
            known[i].insert(text::upperAll(value));
    }
    std::vector<bool> grown(fields.size(), false);

    for (const auto &phone : phones) {
        const PhoneValues values(*phone);
        for (const QByteArrayView line : phone->Params) {
            const QByteArray name = lineName(line);
            const QByteArray nameKey = text::upperAll(name);
            auto found = fieldIndex.constFind(nameKey);
            if (found == fieldIndex.constEnd()) {
                // The index is taken before push_back, when the size is still the position the new
                // field will get.
                found = fieldIndex.insert(nameKey, fields.size());
                fields.push_back({name, {}});
                known.emplace_back();
                grown.push_back(false);
            }
            const size_t field = *found;
            // The name is looked up with only Latin a-z raised, but the field was found with every
            // letter raised. Lines "Цвет=a" and "цвет=b" of one phone therefore share a field and
            // give it both values, whereas "Color=a" and "color=b" give "b" twice, which is added
            // once.
            const QByteArray value = values.value(name);
            const QByteArray valueKey = text::upperAll(value);
            // An empty value counts like any other and is added once.
            if (!known[field].contains(valueKey)) {
                known[field].insert(valueKey);
                fields[field].values.append(value);
                grown[field] = true;
            }
        }
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        // Fields that gained nothing keep the order they came with, even if that is not the
        // collation order.
        if (grown[i])
            sortByCollation(fields[i].values);
    }
}

void Write(TMemIniFile &file, const FieldList &fields)
{
    // The counts tell Read where to stop. If a field had five values and now has three, bb3 and
    // bb4 may remain in the section, but Read does not ask for them.
    file.WriteInteger(InfoSection, CountKey, int(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        const QByteArray section = fieldSection(qsizetype(i));
        file.WriteString(section, NameKey, fields[i].name);
        file.WriteInteger(section, CountKey, int(fields[i].values.size()));
        for (qsizetype j = 0; j < fields[i].values.size(); ++j)
            file.WriteString(section, valueKey(j), fields[i].values[j]);
    }
}

} // namespace fieldcatalogue
