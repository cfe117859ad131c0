#include "testenvironment.h"

#include <QDir>

namespace VomixTest {

namespace {
QString g_root;
}

TestEnvironment::TestEnvironment()
    : m_dir(QDir::tempPath() + QStringLiteral("/vomix-test-XXXXXX"))
{
    g_root = m_dir.path();
    QDir(g_root).mkpath(QStringLiteral("config"));
    QDir(g_root).mkpath(QStringLiteral("home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
    qputenv("VOMIX_HOME", QFile::encodeName(dataDir()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString TestEnvironment::root()
{
    return g_root;
}

QString TestEnvironment::dataDir()
{
    return g_root + QStringLiteral("/home");
}

QString TestEnvironment::configDir()
{
    return g_root + QStringLiteral("/config");
}

} // namespace VomixTest
