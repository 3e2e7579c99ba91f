#pragma once

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace sheet {

// Calls work(i) for every i below count, on threads threads (0: one per core) that each take
// the next index nobody has taken; returns when every call has returned. With one thread, or
// one index, the calls run on the calling thread in order.
template <class Work> void parallelFor(qsizetype count, int threads, const Work &work)
{
    const int wanted = threads > 0 ? threads : QThread::idealThreadCount();
    const int used = int(std::min<qsizetype>(std::max(wanted, 1), count));
    if (used <= 1) {
        for (qsizetype i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<qsizetype> next = 0;
    const auto take = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> workers;
    workers.reserve(size_t(used - 1));
    for (int t = 1; t < used; ++t)
        workers.emplace_back(take);
    take();
    for (std::thread &worker : workers)
        worker.join();
}

} // namespace sheet
