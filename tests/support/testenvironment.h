#ifndef TESTENVIRONMENT_H
#define TESTENVIRONMENT_H

#include <QString>
#include <QTemporaryDir>

namespace VomixTest {

// Gives the test program its own settings folder (XDG_CONFIG_HOME) and data
// folder (VOMIX_HOME) inside a temporary directory, removed at the end. Made
// before the application object so the settings store never sees the
// user's real folders.
class TestEnvironment
{
public:
    TestEnvironment();

    static QString root();
    static QString dataDir();
    static QString configDir();

private:
    QTemporaryDir m_dir;
};

} // namespace VomixTest

#endif // TESTENVIRONMENT_H
