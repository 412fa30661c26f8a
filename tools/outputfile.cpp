#include "outputfile.h"

#include "console.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

OutputFile::OutputFile(const QString& fileName)
    : m_fileName(fileName)
{
}

bool OutputFile::write(const QByteArray& document, QString* error) const
{
    if (m_fileName.isEmpty()) {
        if (!Console::writeOutput(document)) {
            *error = QStringLiteral("cannot write the document to standard output");
            return false;
        }
        return true;
    }

    // A device or a pipe (/dev/stdout, a named pipe) cannot be replaced by
    // renaming; renaming over it would even destroy it. It is written in
    // place.
    const QFileInfo info(m_fileName);
    if (info.exists() && !info.isFile() && !info.isDir())
        return writeInPlace(document, error);

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    // An uncommitted file is discarded with its temporary name; the file
    // under m_fileName is untouched.
    if (file.write(document) != document.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    return true;
}

bool OutputFile::writeInPlace(const QByteArray& document, QString* error) const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || file.write(document) != document.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    file.close();
    return true;
}
