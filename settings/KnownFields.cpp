// Page "Список известных полей": the known fields, section [Pole] of parser_2.ini, and the
// known-field choice list of page "Наборы полей" built from the same section.

#include "ini/IniFiles.h"
#include "settings/EntryCount.h"
#include "settings/fConfig.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/Text.h"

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

// The line of the choice list that stands for known field n.
QByteArray choiceLine(int n, const QByteArray &fieldText, const QByteArray &key)
{
    return PadToWidth(QByteArray::number(n), 2) + "| " + PadToWidth(fieldText, 30) + "| " +
           PadToWidth(key, 30);
}

} // namespace

QByteArray PadToWidth(const QByteArray &S, int Width)
{
    return (S + QByteArray(65, ' ')).left(Width);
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
    const int stated = file.ReadInteger(PoleSection, "Count", 0);
    const int count = EntryCount(FileName, stated, SpinEdit2->maximum());
    if (target == KnownFieldsTarget::ChoiceList) {
        ComboBox1->clear();
        ComboBox1->addItem(QStringLiteral("--||--"));
        for (int n = 1; n <= count; ++n) {
            const QByteArray suffix = QByteArray::number(n);
            const QByteArray fieldText = file.ReadString(PoleSection, textEntry(suffix), {});
            const QByteArray key = file.ReadString(PoleSection, keyEntry(suffix), {});
            ComboBox1->addItem(text::toScreen(choiceLine(n, fieldText, key)));
        }
        return;
    }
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
