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

#include <fcntl.h>
#include <unistd.h>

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
    QByteArray head = at < 0 ? input : input.left(at);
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

// Overwrites the file where it stands, with plain system calls: a run writes it at every input.
inline void writeFile(const QString &name, const QByteArray &content)
{
    const int fd =
        ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_EXPECT(fd >= 0);
    FUZZ_EXPECT(::write(fd, content.constData(), size_t(content.size())) == content.size());
    FUZZ_EXPECT(::close(fd) == 0);
}

} // namespace fuzz
