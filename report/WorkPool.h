#pragma once

// Work spread over the processor's cores, on the threads of Qt's global thread pool. An error
// that the work raises comes back to the thread that waits for it.

#include <functional>
#include <future>

namespace report {

// Starts the work on a pool thread; the future's get() waits for it and raises what it raised.
// Work handed here must not itself wait for other work of the pool.
template <class Result> std::future<Result> startInPool(std::function<Result()> work);

// Calls work(i) for every i from 0 to count - 1, on the pool's threads and the calling one, and
// returns when every call has ended; an error raised by any call is raised here (the one of the
// lowest i), after all have ended.
void forEachIndex(int count, const std::function<void(int)> &work);

// The number of threads the pool spreads work over.
int poolThreadCount();

// Waits for the work started in the pool and ends its threads; later work starts new ones. What
// the threads keep for themselves (the laid-out widths and shaped lines each remembers, their
// stacks) goes with them: a print of thousands of sheets leaves megabytes there otherwise.
void endPoolThreads();

namespace detail {
void startInPool(std::function<void()> task);
}

template <class Result> std::future<Result> startInPool(std::function<Result()> work)
{
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> done = task->get_future();
    detail::startInPool([task] { (*task)(); });
    return done;
}

} // namespace report
