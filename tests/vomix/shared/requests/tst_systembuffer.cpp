/*
 * Checks SystemBuffer, a single shared store whose texts are found by a key together with a kind.
 * The tests store, read and remove through the one instance, and cleanup() releases it after each
 * test so that no text carries over to the next.
 */
#include "testmain.h"

#include "systembuffer.h"

#include <QPointer>

class TestSystemBuffer : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SystemBuffer::releaseInstance(); }

    void kinds_data();
    void kinds();
    void unknownKindsAreIgnored();
    void removeOfAbsentKey();
    void releaseDeletesOnce();
};

void TestSystemBuffer::kinds_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"product", "room", "color", "bom", "case", "accesso", "albumPhoto", "albumArea"})
        QTest::newRow(kind) << QString(kind);
}

void TestSystemBuffer::kinds()
{
    QFETCH(QString, kind);
    SystemBuffer *buffer = SystemBuffer::instance();
    QCOMPARE(SystemBuffer::instance(), buffer);

    buffer->store("page=1", kind, "[1]");
    buffer->store("page=2", kind, "[2]");
    // Storing under a key already in use replaces the text: page=1 now reads [1,1] instead of [1],
    // and page=2 is untouched.
    buffer->store("page=1", kind, "[1,1]");
    QCOMPARE(buffer->text("page=1", kind), QVariant("[1,1]"));
    QCOMPARE(buffer->text("page=2", kind), QVariant("[2]"));

    // Each kind has a buffer of its own.
    for (const char *other : {"product", "room", "color", "bom", "case", "accesso", "albumPhoto", "albumArea"}) {
        if (kind != QLatin1String(other))
            QVERIFY2(!buffer->text("page=1", other).isValid(), other);
    }

    buffer->remove("page=1", kind);
    QVERIFY(!buffer->text("page=1", kind).isValid());
    QCOMPARE(buffer->text("page=2", kind), QVariant("[2]"));
}

void TestSystemBuffer::unknownKindsAreIgnored()
{
    SystemBuffer *buffer = SystemBuffer::instance();
    buffer->store("k", "product", "kept");
    // Kind names are case-sensitive: this store must neither overwrite the text under product nor
    // be readable afterwards.
    buffer->store("k", "Product", "other");
    buffer->store("k", "", "other");
    QCOMPARE(buffer->text("k", "product"), QVariant("kept"));
    QVERIFY(!buffer->text("k", "Product").isValid());

    buffer->remove("k", "PRODUCT");
    QCOMPARE(buffer->text("k", "product"), QVariant("kept"));
}

void TestSystemBuffer::removeOfAbsentKey()
{
    SystemBuffer *buffer = SystemBuffer::instance();
    buffer->store("a", "room", "x");
    // The first removal has the right kind but a wrong key, the second the right key but a wrong
    // kind; neither may touch the stored text.
    buffer->remove("b", "room");
    buffer->remove("a", "color");
    QCOMPARE(buffer->text("a", "room"), QVariant("x"));
}

void TestSystemBuffer::releaseDeletesOnce()
{
    // A QPointer turns null when its object is deleted, which makes the deletion visible here.
    QPointer<SystemBuffer> first = SystemBuffer::instance();
    first->store("k", "case", "text");
    SystemBuffer::releaseInstance();
    QVERIFY(first.isNull());
    SystemBuffer::releaseInstance(); // nothing left to delete

    SystemBuffer *second = SystemBuffer::instance();
    QVERIFY(second);
    // The missing text shows that the instance is new; comparing addresses would not, since memory
    // can be reused.
    QVERIFY(!second->text("k", "case").isValid());
}

VOMIX_TEST_MAIN(TestSystemBuffer)
#include "tst_systembuffer.moc"
