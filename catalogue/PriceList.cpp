#include "catalogue/PriceList.h"

#include "catalogue/Files.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Files.h"
#include "toolkit/text/Text.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string_view>

namespace {

constexpr char EndOfFile = 26;
constexpr qsizetype IndexedSizeLimit = 64 * 1024 * 1024;
constexpr quint32 NoLine = std::numeric_limits<quint32>::max();
// The index lists lines by the runs of this many bytes they hold. Runs of four make the lists of
// digit runs, which model names are full of, ten times shorter than runs of three would.
constexpr qsizetype RunBytes = 4;

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

// The text as the line reader sees it: cut at the first byte 26, without any CR.
QByteArray readableText(const QByteArray &content)
{
    const qsizetype end = content.indexOf(EndOfFile);
    QByteArray text = end < 0 ? content : content.left(end);
    text.removeIf([](char c) { return c == '\r'; });
    return text;
}

int bucketBits(qsizetype textSize)
{
    int bits = 8;
    while (bits < 22 && (qsizetype(1) << bits) < textSize / 4)
        ++bits;
    return bits;
}

} // namespace

PriceList PriceList::fromFile(const QString &path)
{
    // A pipe or a device in the list's place is refused like a file that cannot be read.
    const files::ReadResult read = files::readWholeFile(path);
    if (!read.failure)
        return PriceList(read.content);
    const int code = read.failure->code;
    throw AppError(code == ENOENT || code == ENOTDIR ? QStringLiteral("File not found")
                                                     : QStringLiteral("File access denied"));
}

PriceList PriceList::fromBytes(const QByteArray &content)
{
    return PriceList(content);
}

PriceList::PriceList(const QByteArray &content)
    : m_text(readableText(content))
{
    for (qsizetype begin = 0; begin < m_text.size();) {
        qsizetype end = m_text.indexOf('\n', begin);
        if (end < 0)
            end = m_text.size();
        m_lines.push_back({begin, end});
        begin = end + 1;
    }
    if (m_text.size() <= IndexedSizeLimit)
        buildIndex();
}

QByteArray PriceList::price(const QByteArray &modelName, int column) const
{
    return this->column(findLine(modelName), column);
}

QByteArray PriceList::column(qsizetype lineIndex, int column) const
{
    return columnView(lineIndex, column).toByteArray();
}

QByteArrayView PriceList::columnView(qsizetype lineIndex, int column) const
{
    if (lineIndex < 0)
        return "____";
    if (column < 0)
        return {};
    // The text between the column-th ";" and the next one.
    const QByteArrayView text = line(lineIndex);
    qsizetype begin = 0;
    for (int separators = 0; separators < column && begin >= 0; ++separators) {
        begin = text.indexOf(';', begin);
        begin = begin < 0 ? -1 : begin + 1;
    }
    if (begin < 0)
        return {};
    const qsizetype end = text.indexOf(';', begin);
    return text.sliced(begin, (end < 0 ? text.size() : end) - begin);
}

qsizetype PriceList::findLine(const QByteArray &modelName) const
{
    // No line holds an LF, so neither can a name that matches; nor does the empty name match.
    if (modelName.isEmpty() || modelName.contains('\n'))
        return -1;
    if (m_bucketStarts.empty() || modelName.size() < RunBytes)
        return scanForLine(modelName);
    // Every line that holds the name holds each of its runs of RunBytes bytes, so the lines of the
    // smallest bucket among them are the only candidates, and of those only the ones the second
    // smallest bucket lists too: the two lists ascend, so one walks along the other, and a
    // line's text is searched only when both hold it.
    quint32 best = bucketOf(modelName.constData());
    quint32 second = best;
    for (qsizetype i = 1; i + RunBytes <= modelName.size(); ++i) {
        const quint32 bucket = bucketOf(modelName.constData() + i);
        if (bucket == best)
            continue;
        if (bucketSize(bucket) < bucketSize(best)) {
            second = best;
            best = bucket;
        } else if (second == best || bucketSize(bucket) < bucketSize(second)) {
            second = bucket;
        }
    }
    const auto first = m_bucketLines.begin() + m_bucketStarts[best];
    const auto last = m_bucketLines.begin() + m_bucketStarts[best + 1];
    auto other = m_bucketLines.begin() + m_bucketStarts[second];
    const auto otherLast = m_bucketLines.begin() + m_bucketStarts[second + 1];
    const auto found = std::find_if(first, last, [&](quint32 index) {
        if (second != best) {
            other = std::lower_bound(other, otherLast, index);
            if (other == otherLast || *other != index)
                return false;
        }
        return view(line(index)).find(view(modelName)) != std::string_view::npos;
    });
    return found == last ? -1 : qsizetype(*found);
}

// The line of the name's first occurrence in the whole text is the first line that holds it.
qsizetype PriceList::scanForLine(const QByteArray &modelName) const
{
    const size_t position = view(m_text).find(view(modelName));
    if (position == std::string_view::npos)
        return -1;
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), qsizetype(position),
                                        [](qsizetype p, const Line &l) { return p < l.begin; });
    return (after - m_lines.begin()) - 1;
}

QByteArrayView PriceList::line(qsizetype index) const
{
    const Line &l = m_lines[size_t(index)];
    return QByteArrayView(m_text.constData() + l.begin, l.end - l.begin);
}

quint32 PriceList::bucketOf(const char *run) const
{
    const auto *b = reinterpret_cast<const uchar *>(run);
    const quint32 key =
        quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    return (key * 2654435761u) >> (32 - m_bucketBits);
}

quint32 PriceList::bucketSize(quint32 bucket) const
{
    return m_bucketStarts[bucket + 1] - m_bucketStarts[bucket];
}

// Two passes over the text: count the lines of every bucket, then fill them in line order.
void PriceList::buildIndex()
{
    if (m_lines.size() >= NoLine)
        return;
    m_bucketBits = bucketBits(m_text.size());
    const size_t buckets = size_t(1) << m_bucketBits;
    std::vector<quint32> lastLine(buckets, NoLine);
    std::vector<quint32> fill(buckets, 0);
    const auto forEachBucketOfLine = [&](auto &&visit) {
        for (quint32 index = 0; index < m_lines.size(); ++index) {
            const Line &l = m_lines[index];
            for (qsizetype p = l.begin; p + RunBytes <= l.end; ++p) {
                const quint32 bucket = bucketOf(m_text.constData() + p);
                if (lastLine[bucket] != index) {
                    lastLine[bucket] = index;
                    visit(bucket, index);
                }
            }
        }
    };
    forEachBucketOfLine([&](quint32 bucket, quint32) { ++fill[bucket]; });
    m_bucketStarts.assign(buckets + 1, 0);
    for (size_t b = 0; b < buckets; ++b)
        m_bucketStarts[b + 1] = m_bucketStarts[b] + fill[b];
    m_bucketLines.resize(m_bucketStarts[buckets]);
    std::copy(m_bucketStarts.begin(), m_bucketStarts.end() - 1, fill.begin());
    std::fill(lastLine.begin(), lastLine.end(), NoLine);
    forEachBucketOfLine(
        [&](quint32 bucket, quint32 index) { m_bucketLines[fill[bucket]++] = index; });
}

QByteArray ReadPrice(const QString &appDir, const QString &fileName, const QByteArray &modelName,
                     int column)
{
    return PriceList::fromFile(catalogue::joinPath(appDir, fileName)).price(modelName, column);
}

void WriteNameList(const QString &appDir, const TPhoneList &phones)
{
    QByteArray content = text::cp("Наименование;закупка;б/у;новые;") + "\r\n";
    for (const auto &phone : phones)
        content += phone->ModelName + ";\r\n";
    catalogue::saveFile(catalogue::joinPath(appDir, QStringLiteral("Price_new.csv")), content);
}
