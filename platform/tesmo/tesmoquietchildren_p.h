#ifndef TESMOQUIETCHILDREN_P_H
#define TESMOQUIETCHILDREN_P_H

// While a reader builds a network that nobody else can see yet, the
// road-network objects it makes join their parents without a ChildAdded
// event: nothing can watch objects that do not exist yet, and sending the
// event is about a fifth of what making an object costs. Objects made
// anywhere else, or later, are added as Qt adds every child.

namespace Tesmo {

class QuietChildren
{
public:
    // Quiet on the calling thread until the last such guard ends.
    QuietChildren();
    ~QuietChildren();
    QuietChildren(const QuietChildren&) = delete;
    QuietChildren& operator=(const QuietChildren&) = delete;

    static bool active();

private:
    bool m_was;
};

} // namespace Tesmo

#endif // TESMOQUIETCHILDREN_P_H
