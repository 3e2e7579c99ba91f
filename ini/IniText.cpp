#include "ini/IniText.h"

#include "ini/IniFiles.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/Text.h"

#include <cctype>
#include <cerrno>
#include <limits>

namespace ini {

std::optional<QByteArrayView> sectionNameOf(QByteArrayView trimmedLine)
{
    if (trimmedLine.size() < 2 || !trimmedLine.startsWith('[') || !trimmedLine.endsWith(']'))
        return std::nullopt;
    return text::trimmedView(trimmedLine.sliced(1, trimmedLine.size() - 2));
}

QByteArray readWholeFile(const QString &fileName)
{
    files::ReadResult read = files::readWholeFile(fileName);
    if (!read.failure)
        return std::move(read.content);
    const int code = read.failure->code;
    if (code == ENOENT || code == ENOTDIR || code == EISDIR)
        return {};
    throw AppError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, read.failure->reason));
}

QString writeWholeFile(const QString &fileName, const QByteArray &content)
{
    const auto failure = files::replaceFile(fileName, content);
    return failure ? failure->reason : QString();
}

bool parseInteger(const QByteArray &textValue, int &value)
{
    QByteArray digits = textValue;
    bool negative = false;
    if (digits.startsWith('-') || digits.startsWith('+')) {
        negative = digits.startsWith('-');
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith('$')) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith("0x") || digits.startsWith("0X")) {
        base = 16;
        digits = digits.mid(2);
    }
    if (digits.isEmpty())
        return false;
    for (const char c : digits) {
        const bool ok =
            base == 10 ? (c >= '0' && c <= '9') : std::isxdigit(static_cast<unsigned char>(c));
        if (!ok)
            return false;
    }
    bool ok = false;
    qint64 magnitude = 0;
    if (base == 16) {
        // Hexadecimal takes up to 32 bits and wraps into the signed range: "$FFFFFFFF" is -1.
        const quint64 raw = digits.toULongLong(&ok, 16);
        if (!ok || raw > 0xFFFFFFFFull)
            return false;
        magnitude = static_cast<qint32>(static_cast<quint32>(raw));
    } else {
        magnitude = digits.toLongLong(&ok, 10);
        if (!ok)
            return false;
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}

QByteArray decodeHex(const QByteArray &textValue)
{
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    QByteArray bytes(textValue.size() / 2, Qt::Uninitialized);
    char *out = bytes.data();
    const char *in = textValue.constData();
    qsizetype decoded = 0;
    for (; decoded < bytes.size(); ++decoded) {
        const int high = nibble(in[2 * decoded]);
        const int low = nibble(in[2 * decoded + 1]);
        if (high < 0 || low < 0)
            break;
        out[decoded] = char(high << 4 | low);
    }
    bytes.truncate(decoded);
    return bytes;
}

} // namespace ini
