#include "tesmoquietchildren_p.h"

namespace Tesmo {

// One flag per thread: hosts may read networks on several threads at once.
static thread_local bool t_quiet = false;

QuietChildren::QuietChildren()
    : m_was(t_quiet)
{
    t_quiet = true;
}

QuietChildren::~QuietChildren()
{
    t_quiet = m_was;
}

bool QuietChildren::active()
{
    return t_quiet;
}

} // namespace Tesmo
