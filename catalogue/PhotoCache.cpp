#include "catalogue/PhotoCache.h"

#include <QThread>

#include <atomic>

PhotoCache &PhotoCache::instance()
{
    static PhotoCache cache;
    return cache;
}

PhotoCache::PhotoCache()
{
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

PhotoCache::~PhotoCache()
{
    m_pool.clear();
    m_pool.waitForDone();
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
                m_entries.emplace(request.id, Entry{State::Decoding, {}, {}});
                break;
            }
            Entry &entry = it->second;
            if (entry.state == State::Ready) {
                m_recent.splice(m_recent.begin(), m_recent, entry.recent);
                return entry.image;
            }
            if (entry.state == State::Queued) {
                // Taken from the queue: the pool's task finds it no longer queued.
                entry.state = State::Decoding;
                break;
            }
            m_decoded.wait(lock);
        }
    }
    return store(request.id, decodeJpeg(request.jpeg, request.fast));
}

void PhotoCache::prefetch(const std::vector<Request> &requests, int priority)
{
    std::vector<const Request *> queued;
    {
        const std::lock_guard lock(m_mutex);
        for (const Request &request : requests) {
            const auto [it, added] = m_entries.try_emplace(request.id);
            if (added)
                queued.push_back(&request);
            else if (it->second.state == State::Ready)
                m_recent.splice(m_recent.begin(), m_recent, it->second.recent);
        }
    }
    for (const Request *request : queued)
        m_pool.start([this, copy = *request] { decodeQueued(copy); }, priority);
}

void PhotoCache::decodeQueued(const Request &request)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(request.id);
        if (it == m_entries.end() || it->second.state != State::Queued)
            return;
        it->second.state = State::Decoding;
    }
    store(request.id, decodeJpeg(request.jpeg, request.fast));
}

QImage PhotoCache::store(quint64 id, QImage image)
{
    {
        const std::lock_guard lock(m_mutex);
        // A photo forgotten while it was decoding is not kept.
        const auto it = m_entries.find(id);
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
    m_pool.waitForDone();
}
