#include "catalogue/BlockMemory.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace catalogue {
namespace {

// The size of a huge page on x86-64 and arm64 with 4 KB pages; blocks start at a multiple of it,
// so that the system can back them with whole huge pages.
constexpr size_t HugePage = size_t(2) << 20;
constexpr size_t BlockBytes = 4 * HugePage;

// An anonymous mapping, unmapped with its last owner.
class Mapping {
public:
    explicit Mapping(size_t bytes)
        : m_bytes(bytes)
    {
        // Mapped with a huge page to spare, so that an aligned start lies inside; the spare
        // head and tail go back at once.
        const size_t span = bytes + HugePage;
        void *raw =
            ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
        if (aligned > start)
            ::munmap(raw, aligned - start);
        if (const size_t tail = start + span - (aligned + bytes); tail > 0)
            ::munmap(static_cast<char *>(raw) + (aligned - start) + bytes, tail);
        m_start = static_cast<char *>(raw) + (aligned - start);
        // Only a hint: where huge pages are switched off, ordinary pages serve.
        ::madvise(m_start, bytes, MADV_HUGEPAGE);
    }
    ~Mapping() { ::munmap(m_start, m_bytes); }
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;

    char *start() const { return m_start; }

private:
    char *m_start = nullptr;
    size_t m_bytes;
};

} // namespace

SharedBytes::SharedBytes(QByteArray bytes)
{
    auto owned = std::make_shared<const QByteArray>(std::move(bytes));
    m_bytes = *owned;
    m_owner = std::move(owned);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every piece is an allocation of its own, so that reading past its end
// is caught as it is for any other string.
BlockMemory::Piece BlockMemory::take(qsizetype size)
{
    auto piece = std::make_shared<char[]>(size_t(std::max<qsizetype>(size, 1)));
    char *data = piece.get();
    return {std::move(piece), data};
}

void BlockMemory::keepOfLast(qsizetype) {}
#else
BlockMemory::Piece BlockMemory::take(qsizetype size)
{
    if (size > m_left) {
        const size_t bytes = std::max(BlockBytes, (size_t(size) + HugePage - 1) & ~(HugePage - 1));
        auto block = std::make_shared<const Mapping>(bytes);
        m_free = block->start();
        m_left = qsizetype(bytes);
        m_block = std::move(block);
    }
    Piece piece{m_block, m_free};
    m_free += size;
    m_left -= size;
    m_lastSize = size;
    return piece;
}

void BlockMemory::keepOfLast(qsizetype used)
{
    const qsizetype unused = m_lastSize - std::clamp<qsizetype>(used, 0, m_lastSize);
    m_free -= unused;
    m_left += unused;
    m_lastSize -= unused;
}
#endif

} // namespace catalogue
