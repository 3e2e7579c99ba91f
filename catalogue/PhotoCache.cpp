#include "catalogue/PhotoCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// How long drawing waits for a photo another thread is decoding before decoding it itself.
constexpr std::chrono::milliseconds HandOverWait{1};

} // namespace

PhotoCache &PhotoCache::instance()
{
    static PhotoCache cache;
    return cache;
}

PhotoCache::PhotoCache() = default;

PhotoCache::~PhotoCache()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void PhotoCache::startWorkers()
{
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
}

void PhotoCache::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        const Request request = std::move(m_queue.begin()->second);
        m_queue.erase(m_queue.begin());
        if (!m_queue.empty())
            m_queued.notify_one();
        const auto it = m_entries.find(request.id);
        // Taken by the drawing thread, or forgotten, meanwhile: nothing to do, but the queue may
        // have run empty, which a waiter for the prefetch must hear of.
        if (it == m_entries.end() || it->second.state != State::Queued) {
            notifyIfIdle();
            continue;
        }
        it->second.state = State::Decoding;
        ++m_busy;
        lock.unlock();
        store(request.id, decodeJpeg(request.jpeg.view(), request.fast));
        lock.lock();
        --m_busy;
        notifyIfIdle();
    }
}

void PhotoCache::notifyIfIdle()
{
    if (m_queue.empty() && m_busy == 0)
        m_decoded.notify_all();
}

quint64 PhotoCache::newId()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

QImage PhotoCache::image(const Request &request)
{
    {
        const auto waitEnd = std::chrono::steady_clock::now() + HandOverWait;
        bool waitedEnough = false;
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto it = m_entries.find(request.id);
            if (it == m_entries.end()) {
                m_entries.emplace(request.id, Entry{State::Decoding, {}, {}});
                break;
            }
            Entry &entry = it->second;
            if (entry.state == State::Ready) {
                m_recent.splice(m_recent.begin(), m_recent, entry.recent);
                return entry.image;
            }
            if (entry.state == State::Queued) {
                // Taken from the queue: the thread that pops it finds it no longer queued.
                entry.state = State::Decoding;
                break;
            }
            // Another thread decodes it. On a crowded machine that thread may wait for a
            // processor far longer than decoding here takes, so after a short wait this thread
            // decodes it as well, and the first one done is kept.
            if (waitedEnough)
                break;
            waitedEnough = m_decoded.wait_until(lock, waitEnd) == std::cv_status::timeout;
        }
    }
    return store(request.id, decodeJpeg(request.jpeg.view(), request.fast));
}

void PhotoCache::prefetch(const std::vector<Request> &requests, int priority)
{
    size_t queued = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_workers.empty())
            startWorkers();
        for (const Request &request : requests) {
            const auto [it, added] = m_entries.try_emplace(request.id);
            if (added) {
                m_queue.emplace(priority, request);
                ++queued;
            } else if (it->second.state == State::Ready) {
                m_recent.splice(m_recent.begin(), m_recent, it->second.recent);
            }
        }
    }
    // Waking threads costs the waker a system call for each: the caller (the painting, mostly)
    // wakes one, and each thread that takes a photo wakes the next while photos are left.
    if (queued > 0)
        m_queued.notify_one();
}

QImage PhotoCache::store(quint64 id, QImage image)
{
    {
        const std::lock_guard lock(m_mutex);
        // A photo forgotten while it was decoding is not kept.
        const auto it = m_entries.find(id);
        if (it != m_entries.end() && it->second.state == State::Ready)
            return it->second.image; // the other thread that decoded it was first
        if (it != m_entries.end()) {
            Entry &entry = it->second;
            entry.state = State::Ready;
            entry.image = image;
            m_recent.push_front(id);
            entry.recent = m_recent.begin();
            m_held += image.sizeInBytes();
            evictOverCapacity();
        }
    }
    m_decoded.notify_all();
    return image;
}

void PhotoCache::evictOverCapacity()
{
    while (m_held > m_capacity && !m_recent.empty()) {
        const quint64 oldest = m_recent.back();
        m_recent.pop_back();
        const auto it = m_entries.find(oldest);
        m_held -= it->second.image.sizeInBytes();
        m_entries.erase(it);
    }
}

bool PhotoCache::holds(quint64 id) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(id);
    return it != m_entries.end() && it->second.state == State::Ready;
}

bool PhotoCache::knows(quint64 id) const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.contains(id);
}

void PhotoCache::forget(quint64 id)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    if (it->second.state == State::Ready) {
        m_held -= it->second.image.sizeInBytes();
        m_recent.erase(it->second.recent);
    }
    m_entries.erase(it);
}

void PhotoCache::setCapacity(qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    m_capacity = bytes;
    evictOverCapacity();
}

qint64 PhotoCache::capacity() const
{
    const std::lock_guard lock(m_mutex);
    return m_capacity;
}

qint64 PhotoCache::heldBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_held;
}

void PhotoCache::waitForPrefetch()
{
    std::unique_lock lock(m_mutex);
    m_decoded.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
}
