#pragma once

// Memory for the bytes a loaded catalogue keeps for the whole run: every phone's characteristic
// lines and photo. A load keeps tens of megabytes; taken from malloc a few kilobytes at a time,
// each of their pages costs a fault of its own when first written, which took as long as reading
// all the data files. Taken here from large blocks that the system is asked to back with huge
// pages, a block of megabytes costs a few faults.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace catalogue {

// Bytes that keep the memory they lie in alive: a piece of a block, or a string of their own.
// Copies share the bytes.
class SharedBytes {
public:
    SharedBytes() = default;
    // Shares the string's bytes (implicitly, as QByteArray does).
    explicit SharedBytes(QByteArray bytes);
    SharedBytes(std::shared_ptr<const void> owner, QByteArrayView bytes)
        : m_owner(std::move(owner))
        , m_bytes(bytes)
    {}

    QByteArrayView view() const { return m_bytes; }
    // What keeps the bytes; null only for no bytes.
    const std::shared_ptr<const void> &owner() const { return m_owner; }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    qsizetype size() const { return m_bytes.size(); }

private:
    std::shared_ptr<const void> m_owner;
    QByteArrayView m_bytes;
};

// Hands out pieces of large blocks, one piece after the other; for one thread at a time. A block
// lives as long as any piece of it does.
class BlockMemory {
public:
    // size writable bytes, and the owner that keeps them.
    struct Piece {
        std::shared_ptr<const void> owner;
        char *data = nullptr;
    };

    // Raises std::bad_alloc when the system has no memory to give.
    Piece take(qsizetype size);
    // Gives back the end of the piece taken last, keeping its first `used` bytes.
    void keepOfLast(qsizetype used);

private:
    std::shared_ptr<const void> m_block;
    char *m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_lastSize = 0;
};

} // namespace catalogue
