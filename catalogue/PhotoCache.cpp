#include "catalogue/PhotoCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// How long after another thread began decoding a photo drawing waits for it before decoding it
// itself.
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
        decodeQueued(lock, std::numeric_limits<int>::min());
    }
}

bool PhotoCache::decodeQueued(std::unique_lock<std::mutex> &lock, int priority)
{
    while (!m_queue.empty() && m_queue.begin()->first >= priority) {
        const Request request = std::move(m_queue.begin()->second);
        m_queue.erase(m_queue.begin());
        if (!m_queue.empty())
            m_queued.notify_one();
        const auto it = m_entries.find(request.id);
        // Taken by a drawing thread, or forgotten, meanwhile: nothing to do, but the queue may
        // have run empty, which a waiter for the prefetch must hear of.
        if (it == m_entries.end() || it->second.state != State::Queued) {
            notifyIfIdle();
            continue;
        }
        it->second.state = State::Decoding;
        it->second.decodingSince = std::chrono::steady_clock::now();
        ++m_busy;
        lock.unlock();
        store(request.id, decodeJpeg(request.jpeg.view(), request.fast));
        lock.lock();
        --m_busy;
        notifyIfIdle();
        return true;
    }
    return false;
}

void PhotoCache::notifyIfIdle()
{
    if (m_queue.empty() && m_busy == 0)
        m_idle.notify_all();
}

quint64 PhotoCache::newId()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

QImage PhotoCache::image(const Request &request)
{
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto it = m_entries.find(request.id);
            if (it == m_entries.end()) {
                Entry &added = m_entries[request.id];
                added.state = State::Decoding;
                added.decodingSince = std::chrono::steady_clock::now();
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
                entry.decodingSince = std::chrono::steady_clock::now();
                break;
            }
            // Another thread decodes it; meanwhile this one decodes what is queued for the same
            // screen. On a crowded machine the other thread may wait for a processor far longer
            // than decoding here takes, so once that thread has had a while this one decodes it
            // as well, and the first one done is kept.
            if (decodeQueued(lock, entry.priority))
                continue;
            const auto waitEnd = entry.decodingSince + HandOverWait;
            if (std::chrono::steady_clock::now() >= waitEnd)
                break;
            ++m_awaited[request.id];
            m_decoded.wait_until(lock, waitEnd);
            if (const auto awaited = m_awaited.find(request.id); --awaited->second == 0)
                m_awaited.erase(awaited);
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
                it->second.priority = priority;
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
    bool awaited = false;
    {
        const std::lock_guard lock(m_mutex);
        awaited = m_awaited.contains(id);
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
    // Only the threads in image() waiting for this photo are woken, not every waiter for every
    // photo that finishes.
    if (awaited)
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
    m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
}
