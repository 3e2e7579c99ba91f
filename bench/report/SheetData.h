#pragma once

// The comparison sheet of the catalogue as the benchmark prepares it: the sheet template (a
// header of six photos above a name column and six value columns) and made-up phones with
// realistic characteristic texts.

#include "report/Report.h"

#include <QByteArray>
#include <QImage>
#include <array>
#include <vector>

constexpr int PhonesPerSheet = 6;
constexpr int RowsPerSheet = 60;

struct BenchPhone {
    std::array<QByteArray, RowsPerSheet> values; // Windows-1251
    QImage photo;
};

class ComparisonSheet {
public:
    explicit ComparisonSheet(std::vector<BenchPhone> phones);

    int sheetCount() const { return int((m_phones.size() + PhonesPerSheet - 1) / PhonesPerSheet); }
    // Runs the template over the phones of one sheet.
    void prepare(int sheet);

    report::Report report;
    report::UserDataset dataset;

private:
    void putPhotos();
    const BenchPhone *phoneInColumn(int column) const;

    std::vector<QByteArray> m_names;
    std::vector<BenchPhone> m_phones;
    int m_sheet = 0;
    int m_row = 0;
};

std::vector<BenchPhone> makePhones(int count);
