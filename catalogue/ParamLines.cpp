/*
 * Keeps a list of lines as one run of bytes plus the offset where each line ends, so a line is a
 * view and needs no allocation of its own. Appending makes room, copies the bytes, then records
 * the end. Moving to a larger block can invalidate views handed out earlier.
 */
#include "catalogue/ParamLines.h"

#include <algorithm>
#include <cstring>
#include <utility>

ParamLines::ParamLines(std::initializer_list<QByteArrayView> lines)
{
    qsizetype bytes = 0;
    for (const QByteArrayView line : lines)
        bytes += line.size();
    reserve(qsizetype(lines.size()), bytes);
    for (const QByteArrayView line : lines)
        append(line);
}

// Shares the text but claims no spare capacity: the copy's next non-empty append moves to its own
// block instead of writing where the other list may still append.
ParamLines::ParamLines(const ParamLines &other)
    : m_owner(other.m_owner)
    , m_text(other.m_text)
    , m_size(other.m_size)
    , m_capacity(other.m_size)
    , m_ends(other.m_ends)
{}

ParamLines &ParamLines::operator=(const ParamLines &other)
{
    if (this != &other)
        *this = ParamLines(other);
    return *this;
}

ParamLines::ParamLines(ParamLines &&other) noexcept
    : m_owner(std::move(other.m_owner))
    , m_text(std::exchange(other.m_text, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_ends(std::move(other.m_ends))
{
    // A moved-from vector has unspecified contents; clearing it matches the zeroed size.
    other.m_ends.clear();
}

ParamLines &ParamLines::operator=(ParamLines &&other) noexcept
{
    if (this != &other) {
        m_owner = std::move(other.m_owner);
        m_text = std::exchange(other.m_text, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_ends = std::move(other.m_ends);
        other.m_ends.clear();
    }
    return *this;
}

void ParamLines::reserve(qsizetype lines, qsizetype bytes)
{
    m_ends.reserve(m_ends.size() + size_t(lines));
    if (m_size + bytes > m_capacity) {
        auto room = std::make_shared<char[]>(size_t(m_size + bytes));
        char *data = room.get();
        moveTo({std::move(room), data}, m_size + bytes);
    }
}

void ParamLines::reserve(qsizetype lines, qsizetype bytes, catalogue::BlockMemory &memory)
{
    m_ends.reserve(m_ends.size() + size_t(lines));
    // Moves even when the present capacity would do, so that the text lies in a piece of memory.
    moveTo(memory.take(m_size + bytes), m_size + bytes);
}

void ParamLines::giveBackRoom(catalogue::BlockMemory &memory)
{
    memory.keepOfLast(m_size);
    // Makes a later append move elsewhere instead of writing into the room given back.
    m_capacity = m_size;
}

void ParamLines::moveTo(catalogue::BlockMemory::Piece room, qsizetype capacity)
{
    // Copied while m_owner still holds the old block, which the next assignment may free.
    if (m_size > 0)
        std::memcpy(room.data, m_text, size_t(m_size));
    m_owner = std::move(room.owner);
    m_text = room.data;
    m_capacity = capacity;
}

void ParamLines::makeRoom(qsizetype more)
{
    // Adds at least the present capacity, so repeated appends seldom move: with 60 of 64 bytes
    // used, 10 more give a capacity of 124.
    if (m_size + more > m_capacity)
        reserve(0, std::max({more, m_capacity, qsizetype(64)}));
}

void ParamLines::appendBytes(QByteArrayView bytes)
{
    // memcpy must not get a null pointer, even for zero bytes.
    if (!bytes.isEmpty())
        std::memcpy(m_text + m_size, bytes.data(), size_t(bytes.size()));
    m_size += bytes.size();
}

void ParamLines::append(QByteArrayView line)
{
    makeRoom(line.size());
    appendBytes(line);
    m_ends.push_back(m_size);
}

void ParamLines::append(std::initializer_list<QByteArrayView> pieces)
{
    qsizetype bytes = 0;
    for (const QByteArrayView piece : pieces)
        bytes += piece.size();
    makeRoom(bytes);
    for (const QByteArrayView piece : pieces)
        appendBytes(piece);
    // One end for all the pieces makes them a single line.
    m_ends.push_back(m_size);
}

QByteArrayView ParamLines::at(qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < size());
    // Lines "ab" and "c" have ends 2 and 3, so index 1 starts at 2 with length 1.
    const qsizetype start = index == 0 ? 0 : m_ends[size_t(index - 1)];
    return QByteArrayView(m_text + start, m_ends[size_t(index)] - start);
}

QList<QByteArray> ParamLines::toList() const
{
    QList<QByteArray> lines;
    lines.reserve(size());
    for (const QByteArrayView line : *this)
        lines.append(line.toByteArray());
    return lines;
}
