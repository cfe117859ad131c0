/*
 * Checks PasswordHash from making a stored text to verifying a password against it, and that texts
 * not made that way never match. make() yields scheme, iterations, salt and key joined by '$', and
 * verify() has to work from those fields alone. The malformed cases are built by changing one
 * field of a good text.
 */
#include "testmain.h"

#include "passwordhash.h"

// Salted hashes that stand in for passwords kept on this computer.
class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void storedForm();
    void malformedNeverMatches_data();
    void malformedNeverMatches();
    void ensureHashed();
};

void TestPasswordHash::roundTrip()
{
    const QString stored = PasswordHash::make("密码 pw'1", 2000);
    QVERIFY(PasswordHash::verify(stored, "密码 pw'1"));
    QVERIFY(!PasswordHash::verify(stored, "密码 pw'2"));
    QVERIFY(!PasswordHash::verify(stored, ""));
    QVERIFY(!stored.contains("pw'1"));
    // a fresh salt every time
    QVERIFY(PasswordHash::make("same", 2000) != PasswordHash::make("same", 2000));
}

void TestPasswordHash::storedForm()
{
    const QString stored = PasswordHash::make("x");
    const QStringList parts = stored.split('$');
    // Base64 has no '$', so the split gives exactly the four fields.
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts.at(0), QString("pbkdf2-sha256"));
    QCOMPARE(parts.at(1).toInt(), PasswordHash::kDefaultIterations);
    // A salt of 16 bytes and a key of 32, the length of a SHA-256 result.
    QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, "x"));
}

void TestPasswordHash::malformedNeverMatches_data()
{
    QTest::addColumn<QString>("stored");
    const QString good = PasswordHash::make("pw", 2000);
    const QStringList p = good.split('$');
    // verify() must not fall back to comparing plain text.
    QTest::newRow("clear text equal to the password") << "pw";
    QTest::newRow("empty") << "";
    QTest::newRow("other scheme") << QString("md5$%1$%2$%3").arg(p[1], p[2], p[3]);
    QTest::newRow("too few fields") << QString("pbkdf2-sha256$%1$%2").arg(p[1], p[2]);
    QTest::newRow("iterations not a number") << QString("pbkdf2-sha256$many$%1$%2").arg(p[2], p[3]);
    // Two billion rounds would take very long to work out; the answer expected is a plain no.
    QTest::newRow("iterations absurd") << QString("pbkdf2-sha256$2000000000$%1$%2").arg(p[2], p[3]);
    // AAAA decodes to three bytes instead of 32.
    QTest::newRow("short key") << QString("pbkdf2-sha256$%1$%2$AAAA").arg(p[1], p[2]);
    // Well formed, but 2001 rounds lead to another key than the 2000 it was made with.
    QTest::newRow("other iterations") << QString("pbkdf2-sha256$2001$%1$%2").arg(p[2], p[3]);
}

void TestPasswordHash::malformedNeverMatches()
{
    QFETCH(QString, stored);
    QVERIFY(!PasswordHash::verify(stored, "pw"));
}

void TestPasswordHash::ensureHashed()
{
    QCOMPARE(PasswordHash::ensureHashed(QString()), QString());
    const QString stored = PasswordHash::make("pw", 2000);
    // A text that is already a hash comes back unchanged. Hashed a second time, it would no longer
    // match "pw".
    QCOMPARE(PasswordHash::ensureHashed(stored), stored);
    const QString made = PasswordHash::ensureHashed("pw");
    QVERIFY(PasswordHash::isHash(made));
    QVERIFY(PasswordHash::verify(made, "pw"));
}

VOMIX_TEST_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
