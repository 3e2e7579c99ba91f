/*
 * Builds a one-page report template in the constructor and feeds it from the rows vector through
 * callbacks. A test adds rows, calls prepare and reads the returned document. OnBeginDoc puts the
 * cursor back on the first row and OnNext advances it, so one fixture can be prepared again and
 * again. The callbacks capture this and the band points at the dataset member, so a fixture must
 * stay where it was constructed.
 */
#pragma once

// A small sheet template over a fake dataset: a header band with one picture and a stretching
// data band with a bold, hyphenating name column and one value column.

#include "report/Report.h"
#include "toolkit/text/Text.h"

#include <QStringList>
#include <utility>
#include <vector>

struct SheetFixture {
    static constexpr qreal MarginMm = 10;
    static constexpr qreal HeaderUnits = 122;
    static constexpr qreal RowUnits = 15;
    static constexpr QRectF PictureGeometry{153, 4, 94, 114};
    static constexpr QRectF NameGeometry{30, 0, 123, 15};
    static constexpr QRectF ValueGeometry{153, 0, 95, 15};

    report::Report report;
    report::UserDataset dataset;
    std::vector<std::pair<QByteArray, QByteArray>> rows;
    int row = 0;

    SheetFixture()
    {
        report::Page &page = report.addPage();
        page.margins = QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm);
        report::Band &header =
            page.addBand(report::BandKind::MasterHeader, "MasterHeader1", HeaderUnits);
        header.addPicture("Picture1", PictureGeometry).setImage(photo(QSize(100, 130)));
        report::Band &data = page.addBand(report::BandKind::MasterData, "MasterData1", RowUnits);
        data.stretch = true;
        data.dataset = &dataset;
        report::MemoView &name = data.addMemo("Memo7", NameGeometry, "[EL_0]");
        name.font.bold = true;
        name.hyphenate = true;
        data.addMemo("Memo2", ValueGeometry, "[EL_2]");

        report.OnBeginDoc = [this] {
            row = 0;
        };
        dataset.OnNext = [this] {
            ++row;
        };
        report.OnGetValue = [this](const QByteArray &variable, QByteArray &value) {
            // A cursor past the last row makes at throw std::out_of_range, which happens when
            // RangeEndCount is larger than the number of rows.
            if (variable == "EL_0")
                value = rows.at(row).first;
            else if (variable == "EL_2")
                value = rows.at(row).second;
        };
    }

    static QImage photo(const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        return image;
    }

    void addRow(const char *name, const char *value)
    {
        rows.emplace_back(text::cp(name), text::cp(value));
    }

    void addNumberedRows(int count, const char *prefix = "Строка")
    {
        for (int i = 1; i <= count; ++i) {
            // Pads to two digits, 7 to 07, so that no number up to 99 is the beginning of another.
            const QByteArray number = QByteArray::number(i).rightJustified(2, '0');
            rows.emplace_back(text::cp(prefix) + ' ' + number, "value " + number);
        }
    }

    const report::PreparedDocument &prepare()
    {
        // Counted afresh for each run, so rows added or dropped since the last one are seen; a
        // RangeEndCount set by hand is overwritten here.
        dataset.RangeEndCount = int(rows.size());
        report.prepareReport();
        return report.preparedPages();
    }
};

// The texts of a box's lines.
inline QStringList lineTexts(const report::PreparedPage &page, const report::TextBox &box)
{
    QStringList texts;
    for (int i = box.firstLine; i < box.firstLine + box.lineCount; ++i)
        texts << page.lineText(page.lines[i]).toString();
    return texts;
}
