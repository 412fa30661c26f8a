#ifndef CNFTEXTPOOL_P_H
#define CNFTEXTPOOL_P_H

#include <QString>
#include <QStringView>
#include <QTypeInfo>
#include <QVector>

// The identifiers, names and other texts of one controller file. Short
// texts are copied one after the other into one block, so that each costs
// its characters and no string of its own; a long one is kept as the string
// it came in (shared with the reader's, not copied), so that a file that is
// mostly one text holds it only once.
class CnfTextPool
{
public:
    // Where a text is kept: a place in the block, or (negative) the number
    // of a long text. A length of -1 stands for no text.
    struct Ref
    {
        int at = 0;
        int length = -1;
    };

    Ref add(const QString& text);
    QStringView view(Ref ref) const
    {
        if (ref.length < 0)
            return QStringView();
        if (ref.at < 0)
            return QStringView(m_long.at(-1 - ref.at));
        return QStringView(m_block.constData() + ref.at, ref.length);
    }
    // Null for no text; a long text is the same string that was added.
    QString text(Ref ref) const;

private:
    QString m_block;
    QVector<QString> m_long;
};

Q_DECLARE_TYPEINFO(CnfTextPool::Ref, Q_PRIMITIVE_TYPE);

#endif // CNFTEXTPOOL_P_H
