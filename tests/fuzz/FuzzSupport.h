#pragma once

// What the fuzz targets share: a failed expectation ends the run loudly, so that libFuzzer keeps
// the input and the replay driver fails the test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: expectation failed: %s\n", __FILE__, __LINE__,            \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Splits the input at the first occurrence of the separator; the rest is empty without one.
inline QByteArray takeUntil(QByteArray &input, char separator)
{
    const qsizetype at = input.indexOf(separator);
    const QByteArray head = at < 0 ? input : input.left(at);
    input = at < 0 ? QByteArray() : input.mid(at + 1);
    return head;
}

// One scratch folder for the whole run, emptied by the caller as needed.
inline const QTemporaryDir &scratch()
{
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/kantelion-fuzz-XXXXXX")
                                       : QDir::tempPath() +
                                             QStringLiteral("/kantelion-fuzz-XXXXXX"));
    return dir;
}

inline void writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(content) == content.size());
}

} // namespace fuzz
