#ifndef CNFPLACE_P_H
#define CNFPLACE_P_H

#include <QString>

#include <type_traits>

// Where a value of a controller file stands, as a message names it ("line
// 12", "programs[0].phases[1].phase"). A reader hands it to the checks of
// every value, and nearly every value passes, so the text is made only when
// a message needs it: from a text that exists already, or by a function of
// the reader's.
//
// A place refers to what it was made from and is meant to be passed down a
// call only (as a `const CnfPlace&` parameter), never kept.
class CnfPlace
{
public:
    CnfPlace(const QString& text)
        : m_text(&text)
    {
    }
    // `make()` gives the text; it is called at most once for each message.
    template<typename Make,
             typename = std::enable_if_t<!std::is_convertible<Make, QString>::value
                                         && !std::is_same<Make, CnfPlace>::value>>
    CnfPlace(const Make& make)
        : m_context(&make)
        , m_make([](const void* context) { return (*static_cast<const Make*>(context))(); })
    {
    }

    QString text() const { return m_text ? *m_text : m_make(m_context); }

private:
    const QString* m_text = nullptr;
    const void* m_context = nullptr;
    QString (*m_make)(const void*) = nullptr;
};

#endif // CNFPLACE_P_H
