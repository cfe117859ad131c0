/*
 * Runs the money check script over the source tree, which must pass without a word, and then over
 * one small piece of code per data row. A row gives a path, the code to stand there and the line
 * the script must name, and namesEachInexactAmount() hands all three to ScriptCheck::namesOnly(),
 * where an empty answer means the script did as the row says. Rows that must be named stand beside
 * close variants that must not, so a changed pattern in the script shows both what it misses and
 * what it names wrongly.
 */
#include "scriptcheck.h"
#include "testmain.h"

// scripts/check-money.sh on the real tree and on small trees of one file.
class TestCheckMoney : public QObject
{
    Q_OBJECT

private slots:
    void realTreeKeepsMoneyExact()
    {
        const ScriptCheck::Result result = ScriptCheck::run(QStringLiteral("check-money.sh"), QStringLiteral(SOURCE_ROOT));
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        // The exit code alone is not enough: a message printed along with exit code 0 fails here
        // too.
        QVERIFY2(result.output.isEmpty(), qPrintable(result.output));
    }

    void namesEachInexactAmount_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("code");
        // the line named, 0 for none
        QTest::addColumn<int>("line");

        QTest::newRow("total through g") << "vomix/orders/a.cpp"
                                         << QByteArray("x;\nlabel->setText(QString::number(total, 'g', 6));\n") << 2;
        QTest::newRow("price through g") << "gebron/b.cpp" << QByteArray("price = QString::number(p * c, 'g', 6);\n") << 1;
        // The same 'g' call as in the price row, but with no money word near it, so the format
        // alone must not be named.
        QTest::newRow("a size through g") << "vomix/rooms/c.cpp" << QByteArray("width = QString::number(w, 'g', 6);\n") << 0;
        QTest::newRow("price times") << "vomix/sync/d.cpp"
                                     << QByteArray("const double m = row.value(\"price\").toDouble() * area;\n") << 1;
        QTest::newRow("plus a paid amount") << "vomix/orders/e.cpp"
                                            << QByteArray("const double next = amount + paid.toDouble();\n") << 1;
        // Money::units() turns the text into a qint64, so no double takes part although "price"
        // stands in the line.
        QTest::newRow("money read alone") << "vomix/orders/f.cpp"
                                          << QByteArray("const qint64 units = Money::units(row.value(\"price\").toString());\n") << 0;
        QTest::newRow("a label read back") << "vomix/orders/g.cpp"
                                           << QByteArray("const double shown = m_totalLabel->text().toDouble();\n") << 1;
        // The mark stands on the line before totalCount.toInt(), so it has to cover the code that
        // follows it.
        QTest::newRow("marked not money") << "vomix/library/h.cpp"
                                          << QByteArray("// not money: a page count\nconst int pages = totalCount.toInt() / 20;\n") << 0;
        QTest::newRow("a comment") << "vomix/orders/i.cpp" << QByteArray("// never QString::number(total, 'g')\n") << 0;
        // no format at all is 'g' with six digits as well, for a double
        QTest::newRow("number of a double total")
                << "vomix/orders/j.cpp" << QByteArray("const double total = a + b;\nlabel->setText(QString::number(total));\n") << 2;
        // The type is declared on the first line and the arg() call is on the third: the script
        // must remember the declaration and name the place of use.
        QTest::newRow("arg of a double price")
                << "vomix/orders/k.cpp" << QByteArray("void show(double price)\n{\n    s = QString(\"%1\").arg(price);\n}\n") << 3;
        QTest::newRow("number of a price read as a double")
                << "lissar/l.cpp" << QByteArray("s = QString::number(row.value(\"price\").toDouble());\n") << 1;
        QTest::newRow("arg of a member declared double")
                << "gebron/m.cpp" << QByteArray("qreal m_paidAmount = 0;\nt = tr(\"%1 元\").arg(m_paidAmount);\n") << 2;
        // The name holds "total" as in the double rows, and only the declared qint64 keeps it from
        // being named.
        QTest::newRow("number of whole cents")
                << "vomix/orders/n.cpp" << QByteArray("const qint64 totalCents = 1;\ns = QString::number(totalCents);\n") << 0;
        // Differs from the double price only in the declared type QString, whose text arg()
        // inserts unchanged.
        QTest::newRow("arg of a price as text")
                << "vomix/orders/o.cpp" << QByteArray("const QString price = p;\ns = QString(\"%1 元\").arg(price);\n") << 0;
        QTest::newRow("a double with its places")
                << "vomix/orders/p.cpp" << QByteArray("double total = 1;\ns = QString::number(total, 'f', 2);\n") << 0;
        QTest::newRow("a double that is no money")
                << "vomix/rooms/q.cpp" << QByteArray("double width = 1;\ns = QString::number(width);\n") << 0;
    }

    void namesEachInexactAmount()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, code);
        QFETCH(int, line);
        const QString wrong = ScriptCheck::namesOnly(QStringLiteral("check-money.sh"), file, code, line, QStringLiteral("vomix/shared/clean.cpp"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

VOMIX_TEST_MAIN(TestCheckMoney)
#include "tst_checkmoney.moc"
