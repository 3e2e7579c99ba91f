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

    const QList<QByteArray> &fields() const { return m_fields; }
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
    QList<QByteArray> m_fields;
    QByteArray m_field;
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
