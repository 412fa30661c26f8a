#ifndef KOVRA_TEST_TOOLPATHS_H
#define KOVRA_TEST_TOOLPATHS_H

#include <QString>

// Where the end-to-end tests find their inputs.
namespace ToolPaths {

// A file below tests/data/tools.
inline QString data(const QString& path)
{
    return QStringLiteral(KOVRA_TEST_DATA "/tools/") + path;
}

// A file of the example district.
inline QString district(const QString& path)
{
    return QStringLiteral(KOVRA_SOURCE_DIR "/examples/district/") + path;
}

} // namespace ToolPaths

#endif // KOVRA_TEST_TOOLPATHS_H
