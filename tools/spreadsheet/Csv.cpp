/*
 * Reads separated text record by record with a small state machine, and writes fields back with
 * the quotes they need. CsvRecords::next() walks a buffer that fill() replaces whenever it is used
 * up; append() and endField() collect the field bytes and their end offsets in one reused record.
 * The parse state lives through a refill, so a field, a doubled quote or a CR LF may be cut
 * anywhere between two pieces. detectSeparator() only peeks at a device, so a reader can start
 * from the same position afterwards.
 */
#include "tools/spreadsheet/Csv.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace sheet {

namespace {

constexpr qsizetype ReadPiece = qsizetype(64) << 10;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

char detectSeparator(QByteArrayView header)
{
    std::array<int, std::size(Separators)> counts{};
    bool quoted = false;
    for (const char c : header) {
        // A doubled quote flips the flag twice and so leaves it as it was.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && isLineEnd(c))
            break;
        else if (!quoted) {
            for (std::size_t i = 0; i < counts.size(); ++i)
                counts[i] += c == Separators[i];
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < counts.size(); ++i) {
        // Strictly greater, so that a tie stays with the earlier separator: "a,b;c" counts one
        // each and gives ';'.
        if (counts[i] > counts[best])
            best = i;
    }
    return Separators[best];
}

namespace {

// Whether the text holds the end of its first line outside quotes.
bool holdsFirstLineEnd(QByteArrayView text)
{
    // Quotes are followed as in detectSeparator(), so both agree on where the header ends.
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && isLineEnd(c))
            return true;
    }
    return false;
}

} // namespace

char detectSeparator(QIODevice &device)
{
    QByteArray head;
    // Each round peeks again from the same position with four times the size: 64 KiB, 256 KiB, 1
    // MiB, 4 MiB, then 16 MiB, which is MaxRecordBytes and ends the loop.
    for (qsizetype wanted = ReadPiece;; wanted = std::min(4 * wanted, MaxRecordBytes)) {
        head = device.peek(wanted);
        if (head.size() < wanted || wanted == MaxRecordBytes || holdsFirstLineEnd(head))
            return detectSeparator(head);
    }
}

CsvRecords::CsvRecords(QIODevice &device, char separator, qsizetype maxBytes)
    : m_device(device)
    , m_separator(separator)
    , m_maxBytes(maxBytes)
{}

// Replaces the whole buffer, so it may be called only when every byte of it is used, and pointers
// into it are invalid afterwards. At least one byte is asked for even when none is reported, so
// that the read itself tells the end from an error through m_failed.
bool CsvRecords::fill()
{
    // A short text in memory gets a buffer of its own size, not a whole piece.
    const qsizetype piece =
        m_device.isSequential()
            ? ReadPiece
            : qsizetype(std::clamp<qint64>(m_device.bytesAvailable(), 1, ReadPiece));
    m_buffer.resize(piece);
    const qint64 got = m_device.read(m_buffer.data(), piece);
    m_failed = got < 0;
    m_buffer.resize(got > 0 ? qsizetype(got) : 0);
    m_pos = 0;
    return got > 0;
}

QList<QByteArray> CsvRecord::toList() const
{
    QList<QByteArray> fields;
    fields.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        fields.append(at(i).toByteArray());
    return fields;
}

CsvRecord CsvRecords::takeRecord() const
{
    CsvRecord copy;
    // Built from pointer and size to force a real copy; a plain assignment would share the
    // reader's memory, and the next record would then have to allocate anew.
    copy.m_bytes = QByteArray(m_record.m_bytes.constData(), m_record.m_bytes.size());
    // A list of its own, so that the reader's list keeps its memory for the next record.
    copy.m_ends = QList<qsizetype>(m_record.m_ends.cbegin(), m_record.m_ends.cend());
    return copy;
}

// Past the limit the bytes are counted but no longer stored. Parsing goes on all the same, so that
// the next record starts at its true beginning.
void CsvRecords::append(const char *begin, const char *end)
{
    const qsizetype size = end - begin;
    m_recordBytes += size;
    if (m_recordBytes > m_maxBytes)
        m_tooLarge = true;
    if (!m_tooLarge)
        m_record.m_bytes.append(begin, size);
}

void CsvRecords::endField()
{
    if (!m_tooLarge)
        m_record.m_ends.append(m_record.m_bytes.size());
    // The separator or line end counts towards the record's size as well.
    m_recordBytes += 1;
}

CsvRecords::Status CsvRecords::next()
{
    // The memory of the last record is kept for this one.
    m_record.m_bytes.resize(0);
    m_record.m_ends.resize(0);
    m_recordBytes = 0;
    m_tooLarge = false;
    State state = State::FieldStart;
    bool any = false;
    for (;;) {
        if (m_pos == m_buffer.size() && !fill()) {
            if (m_failed)
                return Status::ReadError;
            // No byte has come since the last record, apart from an LF skipped after its CR. A
            // line end that closes the text therefore adds no empty record, while an empty line
            // within it is a record of one empty field.
            if (!any)
                return Status::End;
            ++m_number;
            if (state == State::Quoted)
                return Status::Unclosed;
            endField();
            return m_tooLarge ? Status::TooLarge : Status::Record;
        }
        const char *const begin = m_buffer.constData();
        const char *p = begin + m_pos;
        const char *const end = begin + m_buffer.size();
        if (m_skipLf) {
            m_skipLf = false;
            if (*p == '\n') {
                m_pos += 1;
                // Goes back to the refill check, as the LF may have been the last byte of the
                // buffer, and leaves any unset.
                continue;
            }
        }
        any = true;
        while (p < end) {
            if (state == State::Quoted) {
                const char *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
                const char *stop = quote ? quote : end;
                append(p, stop);
                p = stop;
                if (quote) {
                    // This quote either closes the field or is the first of a doubled pair; the
                    // next byte decides, and it may only come with the next piece.
                    state = State::QuoteInQuoted;
                    ++p;
                }
                continue;
            }
            const char c = *p++;
            if (c == m_separator) {
                endField();
                state = State::FieldStart;
            } else if (isLineEnd(c)) {
                m_pos = p - begin;
                // Kept in a member, since the LF is looked for only in the next call.
                m_skipLf = c == '\r';
                ++m_number;
                endField();
                return m_tooLarge ? Status::TooLarge : Status::Record;
            } else if (c == '"' && state == State::FieldStart) {
                state = State::Quoted;
            } else if (c == '"' && state == State::QuoteInQuoted) {
                // The second quote of a pair stands for one quote in the field: "a""b" in quotes
                // is read as a"b.
                append(p - 1, p);
                state = State::Quoted;
            } else {
                // The rest of an unquoted field, where a quote is an ordinary character.
                const char *run = p;
                while (run < end && *run != m_separator && !isLineEnd(*run))
                    ++run;
                // Starts at p - 1 because c is already taken. Text after a closing quote comes
                // here too, so "ab"c is read as abc, and the Unquoted state makes later quotes in
                // that field ordinary characters.
                append(p - 1, run);
                p = run;
                state = State::Unquoted;
            }
        }
        m_pos = p - begin;
    }
}

QList<QList<QByteArray>> splitRecords(const QByteArray &text, char separator)
{
    // QBuffer wants a pointer to a non-const array; the copy shares the text's bytes.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvRecords records(buffer, separator);
    QList<QList<QByteArray>> result;
    for (CsvRecords::Status status = records.next();
         status != CsvRecords::Status::End && status != CsvRecords::Status::ReadError;
         status = records.next()) {
        // Records that are too large or unclosed are left out of the result, so its indexes can
        // differ from the record numbers.
        if (status == CsvRecords::Status::Record)
            result.append(records.fields());
    }
    return result;
}

// With ';' as separator, a;b becomes "a;b" and a"b becomes "a""b", which next() reads back to the
// same bytes.
QByteArray quoteField(const QByteArray &field, char separator)
{
    const bool plain = !field.contains(separator) && !field.contains('"') &&
                       !field.contains('\n') && !field.contains('\r');
    if (plain)
        return field;
    QByteArray quoted = field;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

QByteArray recordText(const QList<QByteArray> &fields, char separator)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += separator;
        out += quoteField(fields.at(i), separator);
    }
    return out;
}

} // namespace sheet
