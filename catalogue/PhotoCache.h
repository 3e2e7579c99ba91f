#pragma once

#include "catalogue/BlockMemory.h"

#include <QByteArray>
#include <QImage>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

// The decoded pixels of every photo, bounded in bytes: the photo drawn least recently goes first
// when a new one would pass the bound, and is decoded again when it is drawn next. Decoding can
// run ahead on a pool of threads (prefetch), so that a screen of photos decodes on every core
// while the thread that draws takes each one as soon as it is ready.
//
// Photos are known by a number that stands for their bytes and decoding mode: a photo takes a
// new one whenever these change and forgets the old one. Every method may be called from any
// thread.
class PhotoCache {
public:
    static constexpr qint64 DefaultCapacity = qint64(256) << 20;

    struct Request {
        quint64 id;
        catalogue::SharedBytes jpeg;
        bool fast;
    };

    static PhotoCache &instance();

    PhotoCache();
    ~PhotoCache();
    PhotoCache(const PhotoCache &) = delete;
    PhotoCache &operator=(const PhotoCache &) = delete;

    // A number no photo had before.
    static quint64 newId();

    // The decoded image, as the most recently drawn one. A photo not decoded yet is decoded on
    // the calling thread, or taken from the thread already decoding it once that one is done;
    // while it waits for that, the calling thread decodes the queued photos of the same priority
    // or higher (the rest of its screen, mostly) instead of sitting idle.
    QImage image(const Request &request);
    // Queues decoding of the photos not held yet, as the most recently drawn ones; a higher
    // priority is decoded first. Held photos count as drawn now.
    void prefetch(const std::vector<Request> &requests, int priority);
    bool holds(quint64 id) const;
    // Whether the photo is held, queued or being decoded.
    bool knows(quint64 id) const;
    void forget(quint64 id);

    // The bound, in bytes of pixels; lowering it drops photos at once.
    void setCapacity(qint64 bytes);
    qint64 capacity() const;
    qint64 heldBytes() const;
    // Waits until no decoding is queued or running.
    void waitForPrefetch();

private:
    enum class State { Queued, Decoding, Ready };
    static constexpr int NotQueued = std::numeric_limits<int>::max();
    struct Entry {
        State state = State::Queued;
        QImage image;
        std::list<quint64>::iterator recent;                 // in m_recent while Ready
        int priority = NotQueued;                            // the priority it was queued with
        std::chrono::steady_clock::time_point decodingSince; // while Decoding
    };

    void startWorkers();
    void work();
    // Takes the first queued photo of at least the priority and decodes it, m_mutex released
    // meanwhile; false when there is none.
    bool decodeQueued(std::unique_lock<std::mutex> &lock, int priority);
    // Wakes the waiters for the prefetch when nothing is queued or decoding; m_mutex is held.
    void notifyIfIdle();
    QImage store(quint64 id, QImage image);
    void evictOverCapacity();

    mutable std::mutex m_mutex;
    std::condition_variable m_decoded; // a photo that a thread waits for became ready
    std::condition_variable m_idle;    // the queue ran empty with nothing decoding
    std::condition_variable m_queued;  // work for the threads, or the end
    std::unordered_map<quint64, Entry> m_entries;
    // The photos that threads in image() wait for another thread to decode, with how many wait.
    std::unordered_map<quint64, int> m_awaited;
    std::list<quint64> m_recent; // ready photos, the most recently drawn first
    qint64 m_held = 0;
    qint64 m_capacity = DefaultCapacity;
    // Decoding ahead: the highest priority first, in the order queued within one.
    std::multimap<int, Request, std::greater<>> m_queue;
    int m_busy = 0; // threads decoding a queued photo
    bool m_stopping = false;
    std::vector<std::thread> m_workers; // started with the first prefetch
};

// Decodes JPEG bytes into RGB32 pixels (grey ones with equal channels); a null image when libjpeg
// gives up.
QImage decodeJpeg(QByteArrayView jpeg, bool fast);
