#ifndef SUPPORTLARGEPAGES_H
#define SUPPORTLARGEPAGES_H

#include <QtGlobal>

#include <cstddef>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Support {

// Asks the system to back the whole two-megabyte pages inside a block with
// large pages: a block of tens or hundreds of megabytes filled front to
// back is then set up with a few hundred faults instead of tens of
// thousands. Only advice; nothing happens where the system has none.
inline void adviseLargePages(const void* begin, std::size_t length)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr quintptr Large = 2 * 1024 * 1024;
    const quintptr first = (quintptr(begin) + Large - 1) & ~(Large - 1);
    const quintptr last = (quintptr(begin) + length) & ~(Large - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), std::size_t(last - first), MADV_HUGEPAGE);
#else
    Q_UNUSED(begin)
    Q_UNUSED(length)
#endif
}

} // namespace Support

#endif // SUPPORTLARGEPAGES_H
