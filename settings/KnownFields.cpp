// Page "Список известных полей": the known fields, section [Pole] of parser_2.ini, and the
// known-field choice list of page "Наборы полей" built from the same section.

#include "ini/IniFiles.h"
#include "settings/EntryCount.h"
#include "settings/fConfig.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QComboBox>

#include <algorithm>

namespace {

const QByteArray PoleSection = "Pole";

QByteArray keyEntry(const QByteArray &suffix)
{
    return "Key_" + suffix;
}
QByteArray textEntry(const QByteArray &suffix)
{
    return "Txt_" + suffix;
}

constexpr qsizetype PadSpaces = 65;

// Appends PadToWidth(S, Width) to line.
void appendPadded(QByteArray &line, const QByteArray &S, qsizetype Width)
{
    const qsizetype taken = std::clamp<qsizetype>(Width, 0, S.size());
    line.append(S.constData(), taken);
    line.append(std::clamp<qsizetype>(Width - taken, 0, PadSpaces), ' ');
}

// The line of the choice list that stands for known field n, built in one buffer.
QByteArray choiceLine(int n, const QByteArray &fieldText, const QByteArray &key)
{
    QByteArray line;
    line.reserve(2 + 2 + 30 + 2 + 30);
    appendPadded(line, QByteArray::number(n), 2);
    line.append("| ");
    appendPadded(line, fieldText, 30);
    line.append("| ");
    appendPadded(line, key, 30);
    return line;
}

} // namespace

QByteArray PadToWidth(const QByteArray &S, int Width)
{
    QByteArray padded;
    appendPadded(padded, S, Width);
    return padded;
}

void ClearGrid(TStringGrid &Grid)
{
    Grid.clearCells({1, 1, Grid.colCount() - 1, Grid.rowCount() - 1});
}

void TfmConfig::acRefresh_2Execute()
{
    LoadKnownFields(AppFile(QStringLiteral("parser_2.ini")), KnownFieldsTarget::Grid);
}

void TfmConfig::acSave_2Execute()
{
    SaveKnownFields(AppFile(QStringLiteral("parser_2.ini")));
}

void TfmConfig::SpinEdit2Change()
{
    // While the user types, the text may hold any number: the grid follows it up to the field's
    // maximum only.
    m_sg1Rows.SetRowCount(*sg1, std::min(SpinEdit2->Value(), SpinEdit2->maximum()) + 1);
}

void TfmConfig::LoadKnownFields(const QString &FileName, KnownFieldsTarget target)
{
    const WaitCursor waiting;
    const TIniFile file(FileName);
    // One load is one reading of the file: its state is taken once for all its keys.
    file.ReadTogether([&] {
        const int stated = file.ReadInteger(PoleSection, "Count", 0);
        const int count = EntryCount(FileName, stated, SpinEdit2->maximum());
        if (target == KnownFieldsTarget::ChoiceList)
            FillChoiceList(file, count);
        else
            FillKnownFieldsGrid(file, stated, count);
    });
}

void TfmConfig::FillChoiceList(const TIniFile &file, int count)
{
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("--||--"));
    // Added in one call: the list's model then takes all rows at once.
    QStringList items;
    items.reserve(count);
    for (int n = 1; n <= count; ++n) {
        const QByteArray suffix = QByteArray::number(n);
        const QByteArray fieldText = file.ReadString(PoleSection, textEntry(suffix), {});
        const QByteArray key = file.ReadString(PoleSection, keyEntry(suffix), {});
        items.append(text::toScreen(choiceLine(n, fieldText, key)));
    }
    ComboBox1->addItems(items);
}

void TfmConfig::FillKnownFieldsGrid(const TIniFile &file, int stated, int count)
{
    SpinEdit2->setValue(stated);
    ClearGrid(*sg1);
    m_sg1Rows.Forget();
    m_sg1Rows.SetRowCount(*sg1, count + 1);
    for (int n = 1; n <= count; ++n) {
        const QByteArray suffix = QByteArray::number(n);
        sg1->setCell(1, n, suffix);
        sg1->setCell(2, n, file.ReadString(PoleSection, keyEntry(suffix), {}));
        sg1->setCell(3, n, file.ReadString(PoleSection, textEntry(suffix), {}));
    }
}

void TfmConfig::SaveKnownFields(const QString &FileName)
{
    const WaitCursor waiting;
    TIniFile file(FileName);
    const int count = SpinEdit2->Value();
    file.Batch([&] {
        file.WriteInteger(PoleSection, "Count", count);
        for (int row = 1; row <= count; ++row) {
            const QByteArray suffix = sg1->cell(1, row);
            file.WriteString(PoleSection, keyEntry(suffix), sg1->cell(2, row));
            file.WriteString(PoleSection, textEntry(suffix), sg1->cell(3, row));
        }
    });
}
