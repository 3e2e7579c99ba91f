#pragma once

#include "catalogue/BlockMemory.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The decoded pixels of every photo at each size it is drawn at, bounded in bytes: the image drawn
// least recently goes first when a new one would pass the bound, and is decoded again when it is
// drawn next. Decoding can run ahead on a pool of threads (prefetch), so that a screen of photos
// decodes on every core while the thread that draws takes each one as soon as it is ready, or
// (heldImage) draws without it meanwhile.
//
// The bound holds for the memory of the decodes in flight too: before a decode starts, the bytes
// it will hold (its request's workBytes) are set aside from the bound, the least recently drawn
// images dropped to make room, and while decodes in flight hold the room it needs it waits for
// them. A decode that needs more than the whole bound runs alone, once nothing else is held or in
// flight.
//
// Photos are known by a number that stands for their bytes and decoding mode: a photo takes a
// new one whenever these change and forgets the old one, with every size of it. Every method may
// be called from any thread.
class PhotoCache {
public:
    static constexpr qint64 DefaultCapacity = qint64(256) << 20;
    // The priority of photos that are being drawn and are not decoded yet: above every other.
    static constexpr int DrawnNow = std::numeric_limits<int>::max() - 1;

    struct Key {
        quint64 id;
        int width;
        int height;
        auto operator<=>(const Key &) const = default;
    };
    struct Request {
        quint64 id;
        catalogue::SharedBytes jpeg;
        bool fast;
        QSize size;       // the pixels wanted: the photo's own size or a smaller one
        qint64 workBytes; // what decoding it holds at most, the result included
        Key key() const { return {id, size.width(), size.height()}; }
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
    // The decoded image when it is held, as the most recently drawn one; nothing when it is not,
    // and then it is queued as DrawnNow unless it is queued or decoding already. A photo that
    // libjpeg gave up on is held as a null image.
    std::optional<QImage> heldImage(const Request &request);
    // The largest image of the photo held at any size; a null image when none is. It does not
    // count as drawn.
    QImage heldAtAnySize(quint64 id) const;
    // Queues decoding of the photos not held yet, as the most recently drawn ones; a higher
    // priority is decoded first. Held photos count as drawn now.
    void prefetch(const std::vector<Request> &requests, int priority);
    bool holds(const Key &key) const;
    // Whether the image is held, queued or being decoded.
    bool knows(const Key &key) const;
    // Forgets every size of the photo.
    void forget(quint64 id);

    // The bound, in bytes of pixels; lowering it drops photos at once.
    void setCapacity(qint64 bytes);
    qint64 capacity() const;
    qint64 heldBytes() const;
    // The most that the held images and the decodes in flight together have set aside since the
    // last reset.
    qint64 peakBytes() const;
    void resetPeak();
    // Waits until no decoding is queued or running.
    void waitForPrefetch();

private:
    enum class State { Queued, Decoding, Ready };
    static constexpr int NotQueued = std::numeric_limits<int>::max();
    struct Entry {
        State state = State::Queued;
        QImage image;
        std::list<Key>::iterator recent;                     // in m_recent while Ready
        int priority = NotQueued;                            // the priority it was queued with
        std::chrono::steady_clock::time_point decodingSince; // while Decoding
    };

    void startWorkers();
    void work();
    // Takes the first queued photo of at least the priority and decodes it, m_mutex released
    // meanwhile; false when there is none.
    bool decodeQueued(std::unique_lock<std::mutex> &lock, int priority);
    // Sets bytes aside for a decode, m_mutex held by lock (see the class comment).
    void reserve(std::unique_lock<std::mutex> &lock, qint64 bytes);
    // Reserves the request's bytes, decodes it with m_mutex released and stores the result.
    QImage decode(std::unique_lock<std::mutex> &lock, const Request &request);
    // Wakes the waiters for the prefetch when nothing is queued or decoding; m_mutex is held.
    void notifyIfIdle();
    // Keeps the image of a decode that had reserved bytes and gives the reservation back, m_mutex
    // held by lock.
    QImage store(std::unique_lock<std::mutex> &lock, const Key &key, QImage image, qint64 reserved);
    void evictOldest();
    void evictOverCapacity();

    mutable std::mutex m_mutex;
    std::condition_variable m_decoded;  // a photo that a thread waits for became ready
    std::condition_variable m_idle;     // the queue ran empty with nothing decoding
    std::condition_variable m_queued;   // work for the threads, or the end
    std::condition_variable m_released; // a decode in flight gave its reserved bytes back
    std::map<Key, Entry> m_entries;     // ordered, so that a photo's sizes lie together
    // The images that threads in image() wait for another thread to decode, with how many wait.
    std::map<Key, int> m_awaited;
    std::list<Key> m_recent; // ready images, the most recently drawn first
    qint64 m_held = 0;
    qint64 m_inFlight = 0; // bytes set aside by the decodes in flight
    qint64 m_peak = 0;
    qint64 m_capacity = DefaultCapacity;
    // Decoding ahead: the highest priority first, in the order queued within one.
    std::multimap<int, Request, std::greater<>> m_queue;
    int m_busy = 0; // threads decoding a queued photo
    bool m_stopping = false;
    std::vector<std::thread> m_workers; // started with the first prefetch
};

// Decodes JPEG bytes into RGB32 pixels (grey ones with equal channels), at their own size or, for
// a smaller valid size, at the smallest of libjpeg's fast scales not below it and then scaled down
// to it with smooth filtering; a null image when libjpeg gives up.
QImage decodeJpeg(QByteArrayView jpeg, bool fast, QSize size = {});
// The scale, in eighths, at which decodeJpeg has libjpeg decode a picture of size natural for a
// smaller size: of the scales libjpeg-turbo decodes fast (1/8, 1/4, 1/2 and the whole), the
// smallest whose sides, rounded up as libjpeg does, are not below size's.
int jpegScaleEighths(QSize natural, QSize size);
