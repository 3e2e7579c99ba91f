#pragma once

// The characteristic lines of one phone ("Фото=", the price rows, then its data file's lines),
// kept in one buffer with the end of each line beside it. A catalogue holds some 60 lines for
// each of thousands of phones; as separate strings they were the larger part of its memory and
// of its loading time, one allocation each.

#include "catalogue/BlockMemory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

class ParamLines {
public:
    // Walks the lines as views into the buffer; appending may move the buffer.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QByteArrayView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QByteArrayView;

        const_iterator() = default;
        QByteArrayView operator*() const { return m_lines->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_index == b.m_index;
        }

    private:
        friend class ParamLines;
        const_iterator(const ParamLines *lines, qsizetype index)
            : m_lines(lines)
            , m_index(index)
        {}
        const ParamLines *m_lines = nullptr;
        qsizetype m_index = 0;
    };

    ParamLines() = default;
    ParamLines(std::initializer_list<QByteArrayView> lines);
    // A copy shares the text; either one appending later leaves the other as it is.
    ParamLines(const ParamLines &other);
    ParamLines &operator=(const ParamLines &other);
    ParamLines(ParamLines &&other) noexcept;
    ParamLines &operator=(ParamLines &&other) noexcept;

    // Makes room for lines more lines of bytes more bytes in all, so that appending them
    // allocates nothing.
    void reserve(qsizetype lines, qsizetype bytes);
    // The same with the room taken from memory, for lines kept as long as the catalogue.
    void reserve(qsizetype lines, qsizetype bytes, catalogue::BlockMemory &memory);
    // Gives back to memory the room that appending left unused, when that room is the piece
    // memory handed out last.
    void giveBackRoom(catalogue::BlockMemory &memory);

    void append(QByteArrayView line);
    // Appends one line made of the pieces one after the other.
    void append(std::initializer_list<QByteArrayView> pieces);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QByteArrayView at(qsizetype index) const;
    QByteArrayView operator[](qsizetype index) const { return at(index); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The lines as separate strings.
    QList<QByteArray> toList() const;

    friend bool operator==(const ParamLines &a, const ParamLines &b)
    {
        return a.m_ends == b.m_ends && a.text() == b.text();
    }

private:
    QByteArrayView text() const { return {m_text, m_size}; }
    // Copies the text into room of capacity bytes, which becomes the text's memory.
    void moveTo(catalogue::BlockMemory::Piece room, qsizetype capacity);
    void makeRoom(qsizetype more);
    void appendBytes(QByteArrayView bytes);

    // The text of all lines, one after the other, in memory that m_owner keeps; the bytes from
    // m_size up to m_capacity are this object's own room to append in.
    std::shared_ptr<const void> m_owner;
    char *m_text = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    // Where each line ends in the text; a line starts where the one before it ends.
    std::vector<qsizetype> m_ends;
};
