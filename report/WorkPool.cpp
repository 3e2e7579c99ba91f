/*
 * Runs indexed work on Qt's global pool and the calling thread together. The threads draw indices
 * from one shared counter, so whoever finishes early takes the next.
 */
#include "report/WorkPool.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace report {

void detail::startInPool(std::function<void()> task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}

int poolThreadCount()
{
    return std::max(1, QThreadPool::globalInstance()->maxThreadCount());
}

void endPoolThreads()
{
    QThreadPool::globalInstance()->waitForDone();
}

void forEachIndex(int count, const std::function<void(int)> &work)
{
    if (count <= 0)
        return;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(count));
    std::atomic<int> next = 0;
    const auto runner = [&] {
        for (int i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                // Each index has its own slot, so threads write here without a lock.
                errors[size_t(i)] = std::current_exception();
            }
        }
    };
    // The caller counts as one runner: 3 items on 8 threads start 2 helpers.
    const int helpers = std::min(count, QThreadPool::globalInstance()->maxThreadCount()) - 1;
    std::vector<std::future<void>> started;
    started.reserve(size_t(std::max(helpers, 0)));
    for (int i = 0; i < helpers; ++i)
        started.push_back(startInPool<void>(runner));
    runner();
    // The helpers use this call's locals, so it must outlive them.
    for (std::future<void> &helper : started)
        helper.wait();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

} // namespace report
