#pragma once

#include "catalogue/Phone.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// A price list read into memory once, answering what reading the file from its start would:
// lines end at LF, every CR is dropped, a byte 26 ends the text, and a model's line is the first
// one that holds the model name as a substring, byte for byte.
class PriceList {
public:
    // Reads the file. A missing file raises AppError "File not found", any other failure to read
    // it "File access denied".
    static PriceList fromFile(const QString &path);
    static PriceList fromBytes(const QByteArray &content);

    // Column `column` (counted from 0, split at every ";") of the model's line; "____" when no
    // line holds the name, empty when that line has no such column.
    QByteArray price(const QByteArray &modelName, int column) const;
    // The same in two steps, for several columns of one model: the index of the model's line,
    // -1 when no line holds the name, and column `column` of that line ("____" for -1).
    qsizetype findLine(const QByteArray &modelName) const;
    QByteArray column(qsizetype lineIndex, int column) const;
    // The same as a view into the list, valid as long as the list.
    QByteArrayView columnView(qsizetype lineIndex, int column) const;

private:
    explicit PriceList(const QByteArray &content);
    qsizetype scanForLine(const QByteArray &modelName) const;
    QByteArrayView line(qsizetype index) const;
    void buildIndex();
    quint32 bucketOf(const char *run) const;
    quint32 bucketSize(quint32 bucket) const;

    struct Line {
        qsizetype begin;
        qsizetype end;
    };
    QByteArray m_text;
    std::vector<Line> m_lines;
    // For every hashed run of four bytes, the lines that hold it, ascending (a line appears
    // once per bucket). Empty when the text is too large to be worth it.
    int m_bucketBits = 0;
    std::vector<quint32> m_bucketStarts;
    std::vector<quint32> m_bucketLines;
};

// Column `column` of the first line of appDir + fileName that holds modelName; "____" when no
// line holds it, empty when that line has no such column. Raises AppError "File not found" when
// the file is missing.
QByteArray ReadPrice(const QString &appDir, const QString &fileName, const QByteArray &modelName,
                     int column);

// Writes appDir + "Price_new.csv": the header line and one "ModelName;" line per phone, CR LF.
// A file that cannot be written raises AppError and leaves an earlier file as it was.
void WriteNameList(const QString &appDir, const TPhoneList &phones);
