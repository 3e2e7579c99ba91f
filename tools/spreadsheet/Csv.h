#pragma once

// Comma-separated text as RFC 4180 lays it out: fields separated by one separator byte, records
// ended by CR LF (a lone LF or CR ends one too), a field in double quotes holding separators,
// line breaks and doubled quotes. Spreadsheets write it so; what they write otherwise is read as
// they read it: a quote inside an unquoted field is an ordinary character, and text after a
// closing quote belongs to the field. Fields are bytes in the file's own encoding.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class QIODevice;

namespace sheet {

// The largest record read; a longer one is skipped and reported by its number.
inline constexpr qsizetype MaxRecordBytes = qsizetype(16) << 20;

// The separators looked for in a header line, in the order that wins a tie.
inline constexpr char Separators[] = {';', ',', '\t'};

// Which of the separators the header line (the text up to the first line end outside quotes)
// holds most often outside quotes; ';' when it holds none.
char detectSeparator(QByteArrayView header);
// The same for the text of a device from where it stands, which it peeks at no further than the
// header line needs (at most MaxRecordBytes).
char detectSeparator(QIODevice &device);

// One record's fields, their bytes kept in one piece of memory.
class CsvRecord {
public:
    qsizetype size() const { return m_ends.size(); }
    // The bytes of every field together.
    qsizetype bytes() const { return m_bytes.size(); }
    QByteArrayView at(qsizetype i) const
    {
        const qsizetype begin = i == 0 ? 0 : m_ends.at(i - 1);
        return QByteArrayView(m_bytes).sliced(begin, m_ends.at(i) - begin);
    }
    // The field, or an empty one past the last.
    QByteArrayView value(qsizetype i) const
    {
        return i >= 0 && i < size() ? at(i) : QByteArrayView();
    }
    QList<QByteArray> toList() const;

private:
    friend class CsvRecords;
    QByteArray m_bytes;
    QList<qsizetype> m_ends; // where each field ends in m_bytes
};

// Reads records from a device piece by piece: memory grows with the longest record, not with
// the text.
class CsvRecords {
public:
    CsvRecords(QIODevice &device, char separator, qsizetype maxBytes = MaxRecordBytes);

    enum class Status {
        Record,   // fields() holds the record
        TooLarge, // the record was longer than maxBytes; it is skipped
        Unclosed, // the text ended inside a quoted field; nothing of the record is kept
        ReadError,
        End
    };
    Status next();

    // The record just read; it stays valid until the next call of next().
    const CsvRecord &record() const { return m_record; }
    // A copy of it that owns its memory, of the record's size.
    CsvRecord takeRecord() const;
    QList<QByteArray> fields() const { return m_record.toList(); }
    // The number of the record just read, counted from 1.
    qint64 number() const { return m_number; }

private:
    bool fill();
    void append(const char *begin, const char *end);
    void endField();

    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    QIODevice &m_device;
    char m_separator;
    qsizetype m_maxBytes;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_skipLf = false; // a CR ended the last record; an LF right after it belongs to it
    bool m_failed = false;
    CsvRecord m_record;
    qsizetype m_recordBytes = 0;
    bool m_tooLarge = false;
    qint64 m_number = 0;
};

// The records of a whole text, for texts already in memory.
QList<QList<QByteArray>> splitRecords(const QByteArray &text, char separator);

// The field as a record holds it: in quotes, with its quotes doubled, when it holds the
// separator, a quote or a line break; as it is otherwise.
QByteArray quoteField(const QByteArray &field, char separator);
// The fields quoted and joined by the separator, without a line end.
QByteArray recordText(const QList<QByteArray> &fields, char separator);

} // namespace sheet
