// Page "Наборы полей": Tab files, section [Tab] of a file of the user's choice, edited in a grid
// with the known-field choice box lying over the selected row.

#include "ini/IniFiles.h"
#include "settings/EntryCount.h"
#include "settings/fConfig.h"
#include "toolkit/Dialogs.h"
#include "toolkit/TStringGrid.h"

#include <QComboBox>

#include <QPainter>
#include <algorithm>

namespace {

const QByteArray TabSection = "Tab";

// The text part of a choice-list line: its characters 5 to 34.
constexpr int FieldTextStart = 4;
constexpr int FieldTextLength = 30;

// A cell's text read as a whole number, 0 when it is none.
int wholeNumber(const QByteArray &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number : 0;
}

} // namespace

int TfmConfig::KnownFieldIndex(int row) const
{
    return wholeNumber(sg2->cell(3, row));
}

QString TfmConfig::KnownFieldText(int row) const
{
    return ComboBox1->itemText(KnownFieldIndex(row)).mid(FieldTextStart, FieldTextLength);
}

void TfmConfig::acopen_3Execute()
{
    if (!Owner().OpenDialog().Execute(this))
        return;
    LoadTabFile(Owner().OpenDialog().FileName);
    LoadKnownFields(AppFile(QStringLiteral("parser_2.ini")), KnownFieldsTarget::ChoiceList);
}

void TfmConfig::acRefresh_3Execute()
{
    if (!Owner().OpenDialog().FileName.isEmpty())
        LoadTabFile(Owner().OpenDialog().FileName);
}

void TfmConfig::acSave_3Execute()
{
    TSaveDialog &dialog = Owner().SaveDialog();
    dialog.FileName = Owner().OpenDialog().FileName;
    if (dialog.Execute(this))
        SaveTabFile(dialog.FileName);
}

void TfmConfig::SpinEdit3Change()
{
    // While the user types, the text may hold any number: the grid follows it up to the field's
    // maximum only.
    m_sg2Rows.SetRowCount(*sg2, std::min(SpinEdit3->Value(), SpinEdit3->maximum()) + 1);
}

void TfmConfig::LoadTabFile(const QString &FileName)
{
    const WaitCursor waiting;
    const TIniFile file(FileName);
    const int stated = file.ReadInteger(TabSection, "Count", 0);
    const int count = EntryCount(FileName, stated, SpinEdit3->maximum());
    SpinEdit3->setValue(stated);
    ClearGrid(*sg2);
    m_sg2Rows.Forget();
    m_sg2Rows.SetRowCount(*sg2, count + 1);
    for (int n = 1; n <= count; ++n) {
        const QByteArray suffix = QByteArray::number(n);
        sg2->setCell(1, n, suffix);
        sg2->setCell(2, n, file.ReadString(TabSection, "Key_" + suffix, {}));
        sg2->setCell(3, n, file.ReadString(TabSection, "Ple_" + suffix, {}));
        sg2->setCell(4, n, file.ReadString(TabSection, "Num_" + suffix, {}));
    }
}

void TfmConfig::SaveTabFile(const QString &FileName)
{
    const WaitCursor waiting;
    TIniFile file(FileName);
    const int count = SpinEdit3->Value();
    file.Batch([&] {
        file.WriteInteger(TabSection, "Count", count);
        for (int row = 1; row <= count; ++row) {
            const QByteArray suffix = sg2->cell(1, row);
            file.WriteString(TabSection, "Key_" + suffix, sg2->cell(2, row));
            file.WriteString(TabSection, "Ple_" + suffix, sg2->cell(3, row));
            file.WriteString(TabSection, "Num_" + suffix, sg2->cell(4, row));
        }
    });
}

void TfmConfig::sg2SelectCell(int, int ARow, bool &)
{
    // The box follows the row number alone: the grid's scroll position is not taken into account.
    ComboBox1->move(ComboBox1->x(), sg2->y() + ARow * (sg2->defaultRowHeight() + 1));
    const int index = KnownFieldIndex(ARow);
    ComboBox1->setCurrentIndex(index >= 0 && index < ComboBox1->count() ? index : -1);
}

void TfmConfig::ComboBox1Change()
{
    sg2->setCell(3, sg2->row(), QByteArray::number(ComboBox1->currentIndex()));
}

void TfmConfig::sg2SetEditText(int ACol, int ARow, const QByteArray &)
{
    if (ACol == 3)
        sg2->setCell(5, ARow, sg2->cell(3, ARow) + "1111");
}

void TfmConfig::sg2DrawCell(QPainter &painter, int ACol, int ARow, const QRect &Rect)
{
    if (ACol != 5 || ARow <= 0)
        return;
    painter.fillRect(Rect, painter.brush());
    painter.drawText(Rect.left() + 2, Rect.top() + 2 + painter.fontMetrics().ascent(),
                     KnownFieldText(ARow));
}
