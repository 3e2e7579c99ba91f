#pragma once

// What every benchmark measures with: medians over runs, and the processor time of the calling
// thread beside the elapsed time, which shows how much of the elapsed time went to other programs
// on a busy machine.

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <vector>

namespace benchtime {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double threadCpuMs()
{
    return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// The processor time of every thread of the process, for work spread over threads.
inline double processCpuMs()
{
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

// Medians of the elapsed time, which the targets are about, and of this thread's processor time.
struct Timing {
    double ms = 0;
    double cpuMs = 0;
};

// The elapsed time of every run and the processor time of the calling thread, and of the whole
// process. A crowded machine stretches the elapsed time of work on one thread by the time it
// waits for a core; its processor time leaves that out.
struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> processCpu;

    template <class Work> void measure(Work &&work)
    {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        const double processStart = processCpuMs();
        timer.start();
        work();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
        processCpu.push_back(processCpuMs() - processStart);
    }
};

// The medians over runs of work, each run after its own preparation.
template <class Prepare, class Work> Timing measure(int runs, Prepare &&prepare, Work &&work)
{
    Samples samples;
    for (int run = 0; run < runs; ++run) {
        prepare();
        samples.measure(work);
    }
    return {median(samples.wall), median(samples.cpu)};
}

} // namespace benchtime
