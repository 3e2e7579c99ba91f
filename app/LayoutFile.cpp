#include "app/LayoutFile.h"

#include "toolkit/Error.h"
#include "toolkit/Text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace layout {
namespace {

const QByteArray &WindowPrefix()
{
    static const QByteArray prefix = text::cp("окна_");
    return prefix;
}

// A file at the lock's name that holds no lock and is older than this is no lock another instance
// is still writing: like the lock of an instance that has ended, it is a leftover, or an obstacle
// when it cannot be removed.
constexpr auto LockWriteTime = std::chrono::seconds(2);

// What stands at the lock's name, when the lock could not be taken, that waiting cannot clear;
// empty when it is another instance's lock (or may soon be one).
QString LockObstacle(QLockFile &lock, const QString &lockName)
{
    const QFileInfo found(lockName);
    if (found.isSymLink())
        return QStringLiteral("%1 is a link").arg(lockName);
    if (found.isDir())
        return QStringLiteral("%1 is a folder").arg(lockName);
    if (!found.exists() || !found.isFile())
        return found.exists() ? QStringLiteral("%1 is no regular file").arg(lockName) : QString();
    qint64 pid = 0;
    QString host;
    QString application;
    const bool holdsLock = lock.getLockInfo(&pid, &host, &application);
    if (holdsLock) {
        // The lock of an instance that still runs, or runs elsewhere, is waited for.
        const bool holderGone = host == QSysInfo::machineHostName() && pid > 0 &&
                                ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        if (!holderGone)
            return {};
    } else {
        const auto age =
            std::chrono::milliseconds(found.lastModified().msecsTo(QDateTime::currentDateTime()));
        if (age < LockWriteTime)
            return {};
    }
    QFile leftover(lockName);
    if (leftover.remove())
        return {};
    return (holdsLock ? QStringLiteral("%1 is the lock of an instance that has ended and cannot be "
                                       "removed. %2")
                      : QStringLiteral("%1 holds no lock and cannot be removed. %2"))
        .arg(lockName, leftover.errorString());
}

} // namespace

const QByteArray &CountSection()
{
    static const QByteArray name = text::cp("окна");
    return name;
}

const QByteArray &CountKey()
{
    static const QByteArray name = text::cp("кол-во");
    return name;
}

const QByteArray &TypeKey()
{
    static const QByteArray name = text::cp("тип");
    return name;
}

QByteArray WindowSection(int number)
{
    return WindowPrefix() + QByteArray::number(number);
}

std::optional<int> WindowNumber(const QByteArray &section)
{
    const qsizetype prefixLength = WindowPrefix().size();
    if (!text::equalsIgnoreCase(section.left(prefixLength), WindowPrefix()))
        return std::nullopt;
    const QByteArray digits = section.mid(prefixLength);
    // Refusing a leading zero also refuses "0" itself and leaves each number one spelling, so
    // "окна_07" is not taken for window 7.
    if (digits.isEmpty() || digits.startsWith('0'))
        return std::nullopt;
    // toInt alone would also accept a sign or surrounding blanks.
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    // Digits alone can still be too large for an int, as 2147483648 is.
    if (!ok)
        return std::nullopt;
    return number;
}

std::unique_ptr<QLockFile> LockFile(const QString &fileName, std::chrono::milliseconds wait)
{
    const QString lockName = fileName + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(lockName);
    if (lock->tryLock(0) || lock->error() != QLockFile::LockFailedError)
        return lock;
    if (const QString obstacle = LockObstacle(*lock, lockName); !obstacle.isEmpty())
        throw AppError(QStringLiteral("Unable to write to %1: %2").arg(fileName, obstacle));
    if (!lock->tryLock(wait) && lock->error() == QLockFile::LockFailedError)
        throw AppError(QStringLiteral("Unable to write to %1").arg(fileName));
    return lock;
}

} // namespace layout
