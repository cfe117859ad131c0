/*
 * Runs the filter check script through ScriptCheck, once on the real source tree and once for each
 * data row on a temporary tree. A row gives a file, its code and the line the script must name, or
 * 0 for code it must let pass. namesOnly() returns an empty string when the verdict fits, and
 * otherwise the text shown as the failure.
 */
#include "scriptcheck.h"
#include "testmain.h"

// scripts/check-filters.sh on the real tree and on small trees of one file.
class TestCheckFilters : public QObject
{
    Q_OBJECT

private slots:
    void realTreeBuildsEveryFilter()
    {
        const ScriptCheck::Result result = ScriptCheck::run(QStringLiteral("check-filters.sh"), QStringLiteral(SOURCE_ROOT));
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QVERIFY2(result.output.isEmpty(), qPrintable(result.output));
    }

    void namesEachFilterWithFileAndLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("code");
        // the line named, 0 for none
        QTest::addColumn<int>("line");

        QTest::newRow("patterns joined by ';'")
                << "vomix/store/a.cpp"
                << QByteArray("x;\nfiles = QFileDialog::getOpenFileNames(this, tr(\"选择图片\"), path,\n"
                              "                                      tr(\"格式 (*.jpg;*.bmp;*.png)\"));\n")
                << 3;
        QTest::newRow("joined with blanks beside") << "vomix/cases/b.cpp"
                                                   << QByteArray("dialog.setNameFilter(\"(*.jpg ; *.png)\");\n") << 1;
        // A plain string constant counts too, without a dialog call around it.
        QTest::newRow("joined outside the program") << "scrivo/c.cpp"
                                                    << QByteArray("const QString f = QStringLiteral(\"*.htm;*.html\");\n") << 1;
        // Blanks between patterns do not help a literal written by hand; the next row passes
        // because each pattern is a string of its own given to FileFilter::of.
        QTest::newRow("written by hand with blanks") << "vomix/cloud/d.cpp"
                                                     << QByteArray("getOpenFileNames(this, t, p, tr(\"图片 (*.png *.jpg)\"));\n") << 1;
        QTest::newRow("built through FileFilter")
                << "vomix/albums/e.cpp"
                << QByteArray("getOpenFileNames(this, t, p,\n"
                              "                 FileFilter::of(tr(\"格式\"), {QStringLiteral(\"*.jpg\"), QStringLiteral(\"*.png\")}));\n")
                << 0;
        // A double ';;' separates whole filters, so it must not be taken for the single ';' that
        // joins patterns.
        QTest::newRow("filters joined by ';;' outside the program")
                << "scrivo/f.cpp" << QByteArray("dialog.setNameFilter(\"Pages (*.html);;All (*)\");\n") << 0;
        QTest::newRow("a comment") << "vomix/shared/g.h" << QByteArray("// \"*.jpg;*.png\" is one pattern\n") << 0;
        QTest::newRow("a comment block") << "vomix/shared/h.h" << QByteArray("/*\n * \"*.jpg;*.png\" lists nothing\n */\n") << 0;
    }

    void namesEachFilterWithFileAndLine()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, code);
        QFETCH(int, line);
        // The clean file gives the rows under scrivo/ a vomix/ folder as well.
        const QString wrong = ScriptCheck::namesOnly(QStringLiteral("check-filters.sh"), file, code, line,
                                                     QStringLiteral("vomix/shared/clean.cpp"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

VOMIX_TEST_MAIN(TestCheckFilters)
#include "tst_checkfilters.moc"
