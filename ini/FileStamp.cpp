#include "ini/FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace ini {
namespace {

constexpr qint64 NsPerSecond = 1'000'000'000;

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * NsPerSecond + time.tv_nsec;
}

qint64 systemNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

ReadClock readClock = systemNowNs;

// Files are stamped from the system's coarse clock, which lags the real time by up to one of its
// ticks; two ticks, and never less than 10 ms, leave room for both.
qint64 unsettledSpanNs()
{
    static const qint64 span = [] {
        timespec tick{};
        clock_getres(CLOCK_REALTIME_COARSE, &tick);
        return std::max<qint64>(2 * nanoseconds(tick), 10'000'000);
    }();
    return span;
}

FileStamp stampFrom(const struct stat &info)
{
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    return stamp;
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads to the end of the file; the size is where reading starts, the file may have grown since.
bool readAll(int fd, qint64 size, QByteArray &bytes)
{
    bytes.resize(std::max<qint64>(size, 0) + 1);
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        used += got;
    }
    bytes.truncate(used);
    return true;
}

} // namespace

std::optional<FileStamp> stampOf(const QByteArray &systemName)
{
    struct stat info {};
    if (::stat(systemName.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return stampFrom(info);
}

StampedContent readStamped(const QByteArray &systemName)
{
    const qint64 readStart = readClock();
    // Not blocking on open: a pipe put in the file's place would wait for a writer for ever.
    const Descriptor fd(::open(systemName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    StampedContent content;
    if (!readAll(fd.get(), info.st_size, content.bytes))
        return {};
    FileStamp stamp = stampFrom(info);
    const qint64 settledBefore = readStart - unsettledSpanNs();
    stamp.settled = stamp.changedNs < settledBefore;
    content.stamp = stamp;
    return content;
}

ReadClock setReadClock(ReadClock replacement)
{
    return std::exchange(readClock, replacement ? replacement : systemNowNs);
}

} // namespace ini
