#ifndef TESTMAIN_H
#define TESTMAIN_H

#include "testenvironment.h"

#include <QApplication>
#include <QtTest>

// A loaded machine is slow: what must happen is waited for up to 10 s.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), 10000)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), 10000)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, 10000)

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
