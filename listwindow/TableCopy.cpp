// What the comparison table and the photo view give to the clipboard, to screen readers and to
// fitting a column: their values in words, as a person reads them.

#include "listwindow/flist.h"

#include "listwindow/ComparisonDrawing.h"
#include "listwindow/parts/ShownValue.h"
#include "toolkit/text/Text.h"

namespace {

// A value on one line of tab-separated text: its own tabs and line breaks would split it.
QString oneField(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

} // namespace

QString TfmList::CellTextShown(int col, int row) const
{
    if (col >= 1 && m_drawing->isPhotoRow(row) && !sgPhone->cell(col, 0).isEmpty())
        return QStringLiteral("Фото");
    return valueInWords(sgPhone->cell(col, row));
}

// The selected block, or the whole table when one cell is selected, with the field names in
// front of every line and the model names as the first line. Hidden rows are left out.
QString TfmList::TableCopyText() const
{
    TStringGrid::Range range = sgPhone->selection();
    if (range.left == range.right && range.top == range.bottom)
        range = {0, 0, sgPhone->colCount() - 1, sgPhone->rowCount() - 1};
    QList<int> cols{0}, rows{0};
    for (int col = std::max(range.left, 1); col <= range.right; ++col)
        cols.append(col);
    for (int row = std::max(range.top, 1); row <= range.bottom; ++row) {
        if (!sgPhone->isRowHidden(row))
            rows.append(row);
    }
    QStringList lines;
    for (const int row : rows) {
        QStringList fields;
        for (const int col : cols)
            fields.append(oneField(valueInWords(sgPhone->cell(col, row))));
        lines.append(fields.join(u'\t'));
    }
    return lines.join(u'\n');
}

// The model names of the selected photos, one per line, in reading order.
QString TfmList::PhotoViewCopyText() const
{
    const TStringGrid::Range range = sgPhoneVid->selection();
    QStringList names;
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int col = range.left; col <= range.right; ++col) {
            const QByteArray name = sgPhoneVid->cell(col, row);
            if (!name.isEmpty())
                names.append(text::toScreen(name));
        }
    }
    return names.join(u'\n');
}
