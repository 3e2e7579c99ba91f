// Page "TabSheet5": the print replacement list, section [ALL] of config_pole.ini.

#include "ini/IniFiles.h"
#include "settings/fConfig.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

namespace {

const QByteArray AllSection = "ALL";
constexpr int ValueLengthShown = 300;

QString replacementListFile(const TfmConfig &window)
{
    return window.AppFile(QStringLiteral("config_pole.ini"));
}

} // namespace

void TfmConfig::Button11Click()
{
    const TIniFile file(replacementListFile(*this));
    // Column 0 is cleared too, unlike in ClearGrid, because this grid has no fixed column and the
    // keys stand there; row 1 spares the header.
    vle1->clearCells({0, 1, vle1->colCount() - 1, vle1->rowCount() - 1});
    const TStrings entries = file.ReadSectionValues(AllSection);
    SetGridRowCount(*vle1, int(entries.size()) + 1);
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray &line = entries[i];
        // The first equals sign divides the entry, so a value may hold more of them: "a=b=c" gives
        // the key "a" and the value "b=c".
        const qsizetype equals = line.indexOf('=');
        vle1->setCell(0, i + 1, line.left(equals));
        vle1->setCell(1, i + 1, line.mid(equals + 1).left(ValueLengthShown));
    }
}

void TfmConfig::Button12Click()
{
    TIniFile file(replacementListFile(*this));
    file.Batch([&] {
        for (int row = 1; row < vle1->rowCount(); ++row) {
            const QByteArray key = vle1->cell(0, row);
            // A row without a key stands for no printed text; the file would only gain a line
            // that reads back as a key of nothing.
            if (text::trimmed(key).isEmpty())
                continue;
            file.WriteString(AllSection, key, vle1->cell(1, row));
        }
    });
}

void TfmConfig::Button13Click()
{
    const int row = vle1->row();
    // Row 1 is the first entry; above it lies the header, which must not be swapped.
    if (row <= 1)
        return;
    SwapReplacementRows(row, row - 1);
}

void TfmConfig::Button14Click()
{
    const int row = vle1->row();
    // The last row has the index rowCount() - 1: with 5 rows, row 3 swaps with row 4, and row 4
    // stays.
    if (row < 1 || row >= vle1->rowCount() - 1)
        return;
    SwapReplacementRows(row, row + 1);
}

void TfmConfig::SwapReplacementRows(int row, int other)
{
    const QList<QByteArray> texts = vle1->rowTexts(row);
    vle1->setRowTexts(row, vle1->rowTexts(other));
    vle1->setRowTexts(other, texts);
    // The selection goes with the moved entry, so repeated clicks carry the same one further.
    vle1->setRow(other);
}
