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
        const auto it = m_entries.find(request.key());
        // Taken by a drawing thread, or forgotten, meanwhile: nothing to do, but the queue may
        // have run empty, which a waiter for the prefetch must hear of.
        if (it == m_entries.end() || it->second.state != State::Queued) {
            notifyIfIdle();
            continue;
        }
        it->second.state = State::Decoding;
        it->second.decodingSince = std::chrono::steady_clock::now();
        ++m_busy;
        decode(lock, request);
        --m_busy;
        notifyIfIdle();
        return true;
    }
    return false;
}

void PhotoCache::reserve(std::unique_lock<std::mutex> &lock, qint64 bytes)
{
    for (;;) {
        while (m_held + m_inFlight + bytes > m_capacity && !m_recent.empty())
            evictOldest();
        if (m_held + m_inFlight + bytes <= m_capacity || m_inFlight == 0)
            break;
        m_released.wait(lock);
    }
    m_inFlight += bytes;
    m_peak = std::max(m_peak, m_held + m_inFlight);
}

QImage PhotoCache::decode(std::unique_lock<std::mutex> &lock, const Request &request)
{
    reserve(lock, request.workBytes);
    lock.unlock();
    QImage image = decodeJpeg(request.jpeg.view(), request.fast, request.size);
    lock.lock();
    return store(lock, request.key(), std::move(image), request.workBytes);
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
    const Key key = request.key();
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            Entry &added = m_entries[key];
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
        ++m_awaited[key];
        m_decoded.wait_until(lock, waitEnd);
        if (const auto awaited = m_awaited.find(key); --awaited->second == 0)
            m_awaited.erase(awaited);
    }
    return decode(lock, request);
}

std::optional<QImage> PhotoCache::heldImage(const Request &request)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(request.key());
        if (it != m_entries.end()) {
            if (it->second.state != State::Ready)
                return std::nullopt;
            m_recent.splice(m_recent.begin(), m_recent, it->second.recent);
            return it->second.image;
        }
    }
    prefetch({request}, DrawnNow);
    return std::nullopt;
}

void PhotoCache::prefetch(const std::vector<Request> &requests, int priority)
{
    size_t queued = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_workers.empty())
            startWorkers();
        for (const Request &request : requests) {
            const auto [it, added] = m_entries.try_emplace(request.key());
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

QImage PhotoCache::store(std::unique_lock<std::mutex> &lock, const Key &key, QImage image,
                         qint64 reserved)
{
    m_inFlight -= reserved;
    m_released.notify_all();
    const bool awaited = m_awaited.contains(key);
    // A photo forgotten while it was decoding is not kept.
    const auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second.state == State::Ready)
        return it->second.image; // the other thread that decoded it was first
    if (it != m_entries.end()) {
        Entry &entry = it->second;
        entry.state = State::Ready;
        entry.image = image;
        m_recent.push_front(key);
        entry.recent = m_recent.begin();
        m_held += image.sizeInBytes();
        evictOverCapacity();
    }
    // Only the threads in image() waiting for this photo are woken, not every waiter for every
    // photo that finishes.
    if (awaited) {
        lock.unlock();
        m_decoded.notify_all();
        lock.lock();
    }
    return image;
}

void PhotoCache::evictOldest()
{
    const Key oldest = m_recent.back();
    m_recent.pop_back();
    const auto it = m_entries.find(oldest);
    m_held -= it->second.image.sizeInBytes();
    m_entries.erase(it);
}

void PhotoCache::evictOverCapacity()
{
    while (m_held > m_capacity && !m_recent.empty())
        evictOldest();
}

QImage PhotoCache::heldAtAnySize(quint64 id) const
{
    const std::lock_guard lock(m_mutex);
    QImage largest;
    for (auto it = m_entries.lower_bound({id, 0, 0}); it != m_entries.end() && it->first.id == id;
         ++it) {
        if (it->second.state == State::Ready &&
            it->second.image.sizeInBytes() > largest.sizeInBytes())
            largest = it->second.image;
    }
    return largest;
}

bool PhotoCache::holds(const Key &key) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    return it != m_entries.end() && it->second.state == State::Ready;
}

bool PhotoCache::knows(const Key &key) const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.contains(key);
}

void PhotoCache::forget(quint64 id)
{
    const std::lock_guard lock(m_mutex);
    const auto first = m_entries.lower_bound({id, 0, 0});
    const auto end = m_entries.lower_bound({id + 1, 0, 0});
    for (auto it = first; it != end; ++it) {
        if (it->second.state == State::Ready) {
            m_held -= it->second.image.sizeInBytes();
            m_recent.erase(it->second.recent);
        }
    }
    m_entries.erase(first, end);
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

qint64 PhotoCache::peakBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_peak;
}

void PhotoCache::resetPeak()
{
    const std::lock_guard lock(m_mutex);
    m_peak = m_held + m_inFlight;
}

void PhotoCache::waitForPrefetch()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
}
