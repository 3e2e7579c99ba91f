// What a list window keeps in the window-layout file: its field choice and the phones of its
// comparison table.

#include "listwindow/flist.h"

#include "ini/IniFiles.h"
#include "listwindow/CheckList.h"
#include "listwindow/ListTexts.h"
#include "toolkit/Text.h"

#include <QCheckBox>
#include <QComboBox>

#include <set>

namespace {

const QByteArray FilterOnKey = "pole_filter_on";
const QByteArray FilterCountKey = "pole_filter_count";
const QByteArray FilterKeyPrefix = "pole_filter_";
const QByteArray PhonesCountKey = "phones_count";
const QByteArray PhonesKeyPrefix = "phones_";
const QByteArray NoCurrentModel = "1111111";

QByteArray numberedKey(const QByteArray &prefix, qsizetype number)
{
    return prefix + QByteArray::number(number);
}

// The numbers from first to last for which the section holds the key prefix + number, ascending.
// A missing key reads as empty, which changes nothing, so only these are read: a count from a
// damaged file cannot make the window read a billion keys.
std::set<int> numberedKeys(const TIniFile &file, const QByteArray &section,
                           const QByteArray &prefix, int first, int last)
{
    std::set<int> numbers;
    const QByteArray upperPrefix = text::upperAll(prefix);
    for (const QByteArray &key : file.ReadSection(section)) {
        if (!text::upperAll(key).startsWith(upperPrefix))
            continue;
        bool ok = false;
        const QByteArray digits = key.mid(prefix.size());
        const int number = digits.toInt(&ok);
        if (ok && digits == QByteArray::number(number) && number >= first && number <= last)
            numbers.insert(number);
    }
    return numbers;
}

} // namespace

void TfmList::RestoreLayout()
{
    TMDIChild::RestoreLayout();
    const TIniFile &file = Owner().LayoutFile();

    CheckBox1->setChecked(file.ReadInteger(LayoutSection, FilterOnKey, 0) != 0);
    if (CheckBox1->isChecked())
        ComboBox1->setEditText(text::toScreen(listtext::texts().custom));
    const int fieldCount = file.ReadInteger(LayoutSection, FilterCountKey, 0);
    for (const int k : numberedKeys(file, LayoutSection, FilterKeyPrefix, 1, fieldCount)) {
        const int index =
            clb1->indexOf(file.ReadString(LayoutSection, numberedKey(FilterKeyPrefix, k), {}));
        if (index >= 0)
            clb1->setChecked(index, true);
    }

    const int phoneCount = file.ReadInteger(LayoutSection, PhonesCountKey, 0);
    RebuildTable();
    for (const int c : numberedKeys(file, LayoutSection, PhonesKeyPrefix, 2, phoneCount))
        PutPhoneColumn(file.ReadString(LayoutSection, numberedKey(PhonesKeyPrefix, c), {}),
                       *sgPhone, false);

    const QByteArray current =
        file.ReadString(LayoutSection, numberedKey(PhonesKeyPrefix, 1), NoCurrentModel);
    for (int row = 1; row < sgList->rowCount(); ++row) {
        if (text::equalsIgnoreCase(sgList->cell(1, row), current)) {
            sgList->setRow(row);
            break;
        }
    }

    // Files written before the differences existed lack both keys: the window opens as before.
    const listtext::Texts &words = listtext::texts();
    acDifferences->setChecked(file.ReadInteger(LayoutSection, words.differencesKey, 0) != 0);
    acOnlyDifferences->setChecked(file.ReadInteger(LayoutSection, words.onlyDifferencesKey, 0) !=
                                  0);
    RestoreChartLayout(file);
}

void TfmList::SaveLayout()
{
    TMDIChild::SaveLayout();
    TIniFile &file = Owner().LayoutFile();

    file.WriteString(LayoutSection, FilterOnKey, CheckBox1->isChecked() ? "1" : "0");
    const QList<QByteArray> ticked = clb1->checkedTexts();
    file.WriteInteger(LayoutSection, FilterCountKey, int(ticked.size()));
    for (qsizetype k = 1; k <= ticked.size(); ++k)
        file.WriteString(LayoutSection, numberedKey(FilterKeyPrefix, k), ticked[k - 1]);

    file.WriteInteger(LayoutSection, PhonesCountKey, sgPhone->colCount() - 1);
    for (int c = 1; c < sgPhone->colCount(); ++c)
        file.WriteString(LayoutSection, numberedKey(PhonesKeyPrefix, c), sgPhone->cell(c, 0));

    const listtext::Texts &words = listtext::texts();
    file.WriteString(LayoutSection, words.differencesKey, acDifferences->isChecked() ? "1" : "0");
    file.WriteString(LayoutSection, words.onlyDifferencesKey,
                     acOnlyDifferences->isChecked() ? "1" : "0");
    SaveChartLayout(file);
}
