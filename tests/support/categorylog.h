#ifndef CATEGORYLOG_H
#define CATEGORYLOG_H

// Collects what one logging category says while a CategoryLog lives, with
// the category's debug level switched on: the fast paths of the parser and
// the writers say there when they leave them.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

class CategoryLog
{
public:
    explicit CategoryLog(const char* category)
    {
        s_category = category;
        s_lines.clear();
        QLoggingCategory::setFilterRules(QString::fromLatin1(category) + QStringLiteral(".debug=true"));
        m_previous = qInstallMessageHandler(&CategoryLog::handle);
    }
    ~CategoryLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    CategoryLog(const CategoryLog&) = delete;
    CategoryLog& operator=(const CategoryLog&) = delete;

    QStringList lines() const { return s_lines; }
    QString text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (s_category == context.category)
            s_lines.append(message);
    }

    static inline QByteArray s_category;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

#endif // CATEGORYLOG_H
