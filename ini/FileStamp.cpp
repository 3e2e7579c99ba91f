#include "ini/FileStamp.h"

#include <time.h>

#include <algorithm>
#include <utility>

namespace ini {
namespace {

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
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

} // namespace

std::optional<FileStamp> stampOf(const QByteArray &systemName)
{
    const std::optional<files::FileStatus> status = files::regularFileStatus(systemName);
    if (!status)
        return std::nullopt;
    return FileStamp{*status, false};
}

StampedContent readStamped(const QString &fileName)
{
    const qint64 readStart = readClock();
    StampedContent content;
    files::FileStatus opened;
    content.failure = files::readWholeFile(fileName, content.bytes, files::Known::Nothing, &opened);
    if (content.failure)
        return content;
    content.stamp = FileStamp{opened, opened.changedNs < readStart - unsettledSpanNs()};
    return content;
}

ReadClock setReadClock(ReadClock replacement)
{
    return std::exchange(readClock, replacement ? replacement : systemNowNs);
}

} // namespace ini
