#ifndef CNFCONTROLLER_H
#define CNFCONTROLLER_H

#include <QList>
#include <QObject>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>

class CnfProgram;
class CnfControllerPrivate;

// One traffic-light controller: its number and its signal programs in the
// order of the configuration file. A loaded file fills it
// (CnfNative::fillController).
class CnfController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int number READ number WRITE setNumber)
public:
    explicit CnfController(QObject* parent = nullptr);
    ~CnfController() override;

    int number() const;
    void setNumber(int number);

    QList<QSharedPointer<CnfProgram>> programs() const;
    void addProgram(const QSharedPointer<CnfProgram>& program);

    // Why the last fill failed; empty after a fill that succeeded.
    QString lastError() const;
    void setLastError(const QString& error);

private:
    QScopedPointer<CnfControllerPrivate> d;
};

#endif // CNFCONTROLLER_H
