#ifndef TESTMAIN_H
#define TESTMAIN_H

#include "testenvironment.h"

#include <QApplication>
#include <QtTest>

// main() of a test program: private settings and data folders, a widget
// application on the offscreen platform, then the test class.
#define VOMIX_TEST_MAIN(TestObject)                        \
    int main(int argc, char *argv[])                       \
    {                                                      \
        VomixTest::TestEnvironment environment;            \
        QApplication app(argc, argv);                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);           \
        TestObject tc;                                     \
        QTEST_SET_MAIN_SOURCE_PATH                         \
        return QTest::qExec(&tc, argc, argv);              \
    }

#endif // TESTMAIN_H
