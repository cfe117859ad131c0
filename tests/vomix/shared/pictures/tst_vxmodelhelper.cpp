/*
 * Checks how VXModelHelper turns picture files into item icons, from the plain canvas up to whole
 * runs that are cancelled, replaced or outlived by their items. Each test writes its own pictures
 * below the test data directory, hands their paths to the helper together with model items, and
 * compares single pixels of the icons that result. Icons are made on pool threads but reach the
 * items through the GUI thread's event loop, so the tests have to spin that loop before they look.
 * Where an icon must not arrive, they first let the global pool go idle and then deliver what is
 * still queued.
 */
#include "heldpicturefile.h"
#include "testmain.h"
#include "testpictures.h"
#include "threadrunner.h"
#include "vxmodelhelper.h"

#include <QDir>
#include <QIcon>
#include <QStandardItemModel>
#include <QThreadPool>

#include <memory>

namespace {

// Returns an empty string if the file could not be written. The suffix of the name picks the
// format; the tests here use PNG, which is lossless, so they can compare colours exactly. A second
// call with the same name overwrites the file.
QString picture(const QString &name, int width, int height, const QColor &colour)
{
    const QString dir = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/icons");
    QDir().mkpath(dir);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir + QLatin1Char('/') + name;
    return image.save(path) ? path : QString();
}

// QIcon gives back a pixmap no larger than its source, so the pixel positions used by the tests
// hold only if the icon was made at the full requested size.
QImage iconImage(const QStandardItem *item, const QSize &size)
{
    return item->icon().pixmap(size).toImage();
}

} // namespace

class TestVXModelHelper : public QObject
{
    Q_OBJECT

private slots:
    void iconCanvas()
    {
        // Smaller than the icon: its own size, centred on white.
        const QImage small = VXModelHelper::iconCanvas(picture("small.png", 10, 6, Qt::red), QSize(20, 20));
        QCOMPARE(small.size(), QSize(20, 20));
        // The 10 by 6 picture leaves (20 - 10) / 2 = 5 columns and (20 - 6) / 2 = 7 rows before
        // it, so red covers columns 5 to 14 and rows 7 to 12. The points probe its two opposite
        // corners and the white just outside three of its edges.
        QCOMPARE(QColor(small.pixel(4, 10)), QColor(Qt::white));
        QCOMPARE(QColor(small.pixel(5, 7)), QColor(Qt::red));
        QCOMPARE(QColor(small.pixel(14, 12)), QColor(Qt::red));
        QCOMPARE(QColor(small.pixel(15, 10)), QColor(Qt::white));
        QCOMPARE(QColor(small.pixel(10, 13)), QColor(Qt::white));

        // Larger: shrunk to fit, keeping its proportions.
        const QImage large = VXModelHelper::iconCanvas(picture("large.png", 100, 50, Qt::blue), QSize(20, 20));
        // 100 by 50 shrinks to 20 by 10: the full width is used, and (20 - 10) / 2 = 5 rows stay
        // white above and below, which puts blue on rows 5 to 14.
        QCOMPARE(QColor(large.pixel(10, 4)), QColor(Qt::white));
        QCOMPARE(QColor(large.pixel(0, 5)), QColor(Qt::blue));
        QCOMPARE(QColor(large.pixel(19, 14)), QColor(Qt::blue));
        QCOMPARE(QColor(large.pixel(10, 15)), QColor(Qt::white));

        // An unreadable file gives a null image, not an empty white canvas, so a caller can tell
        // failure from a picture.
        QVERIFY(VXModelHelper::iconCanvas(QStringLiteral("/no/such.png"), QSize(20, 20)).isNull());
    }

    void iconsAreMadeOffTheGuiThreadAndSetOnIt()
    {
        QStandardItemModel model;
        auto *a = new QStandardItem(QStringLiteral("a"));
        auto *b = new QStandardItem(QStringLiteral("b"));
        auto *missing = new QStandardItem(QStringLiteral("missing"));
        model.appendRow(a);
        model.appendRow(missing);
        model.appendRow(b);

        bool setOffGuiThread = false;
        // The direct connection runs the lambda in whichever thread changes the item. With the
        // default type, a change made on a pool thread would be queued to this object's thread and
        // the check could not notice it.
        connect(&model, &QStandardItemModel::itemChanged, this,
                [&setOffGuiThread] { setOffGuiThread |= QThread::currentThread() != qApp->thread(); },
                Qt::DirectConnection);

        // Declared after the model, so it is destroyed first, while the items it was given still
        // exist.
        VXModelHelper helper(this);
        const QSize size(20, 20);
        // The unreadable entry stands between two good ones, so b gets its icon only if a failure
        // does not end the run.
        helper.startIcons({{a, picture("a.png", 10, 6, Qt::red), size},
                           {missing, QStringLiteral("/no/such.png"), size},
                           {b, picture("b.png", 100, 50, Qt::blue), size}});
        QTRY_VERIFY(!a->icon().isNull() && !b->icon().isNull());
        QVERIFY(missing->icon().isNull());
        QVERIFY(!setOffGuiThread);
        QCOMPARE(QColor(iconImage(a, size).pixel(10, 10)), QColor(Qt::red));
        QCOMPARE(QColor(iconImage(a, size).pixel(2, 10)), QColor(Qt::white));
        QCOMPARE(QColor(iconImage(b, size).pixel(10, 10)), QColor(Qt::blue));
    }

    void aNewRunWinsOverTheOldOne()
    {
        QStandardItemModel model;
        // Both runs share the 100 even items; the odd ones belong to the first run alone. The
        // first run's pictures have a hundred times the pixels of the second's, which makes it
        // likely to be still busy when it is replaced.
        QList<VXModelHelper::ItemData> first;
        QList<VXModelHelper::ItemData> second;
        const QString red = picture("run1.png", 400, 400, Qt::red);
        const QString green = picture("run2.png", 40, 40, Qt::green);
        const QSize size(32, 32);
        for (int i = 0; i < 200; ++i) {
            auto *item = new QStandardItem(QString::number(i));
            model.appendRow(item);
            first.append({item, red, size});
            if (i % 2 == 0)
                second.append({item, green, size});
        }
        VXModelHelper helper;
        // The spy has to exist before the runs start, or an early signal would be missed.
        QSignalSpy done(&helper, &VXModelHelper::iconsDone);
        helper.startIcons(first);
        helper.startIcons(second);
        QVERIFY(done.wait());
        QVERIFY(std::all_of(second.cbegin(), second.cend(),
                            [](const VXModelHelper::ItemData &e) { return !e.item->icon().isNull(); }));
        // Late icons of the cancelled run must not overwrite those of the new one.
        QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        // An idle pool posts no more icons, but one posted just before may still wait in this
        // thread's queue. It has to be delivered before the colours are compared.
        QCoreApplication::processEvents();
        for (const VXModelHelper::ItemData &e : second)
            QCOMPARE(QColor(iconImage(e.item, size).pixel(16, 16)), QColor(Qt::green));
        // Entries the first run finished keep their icons; the rest have none.
        for (int i = 1; i < first.size(); i += 2) {
            // How many entries the first run got through depends on timing, so both no icon and a
            // red one are accepted here.
            QStandardItem *item = first.at(i).item;
            if (!item->icon().isNull())
                QCOMPARE(QColor(iconImage(item, size).pixel(16, 16)), QColor(Qt::red));
        }
    }

    void removedRowsTakeNoIcons()
    {
        QStandardItemModel model;
        QList<VXModelHelper::ItemData> entries;
        const QString path = picture("removed.png", 300, 300, Qt::red);
        for (int i = 0; i < 100; ++i) {
            auto *item = new QStandardItem(QString::number(i));
            model.appendRow(item);
            entries.append({item, path, QSize(24, 24)});
        }
        VXModelHelper helper;
        QSignalSpy done(&helper, &VXModelHelper::iconsDone);
        // No event loop runs between this call and the removal below, so icons handed over through
        // the queue meet items that are already deleted.
        helper.startIcons(entries);
        // The first half is deleted while the run may still hold their items.
        model.removeRows(0, 50);
        QVERIFY(done.wait());
        // The model owned the first 50 items and deleted them with their rows, so those pointers
        // dangle and must not be followed. The signal is still expected although half of the run's
        // items are gone.
        QVERIFY(std::all_of(entries.cbegin() + 50, entries.cend(),
                            [](const VXModelHelper::ItemData &e) { return !e.item->icon().isNull(); }));
        QCOMPARE(model.rowCount(), 50);
        // The former row 50 has moved up to row 0.
        QCOMPARE(model.item(0)->text(), QStringLiteral("50"));
    }

    void aRunStillReadingIsNotWaitedFor_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("the helper goes") << false;
        QTest::newRow("a new run starts") << true;
    }

    // The pool thread is stuck reading a picture that comes only when this
    // thread lets it: neither a new run nor the helper's end may wait for it.
    void aRunStillReadingIsNotWaitedFor()
    {
        QFETCH(bool, restart);
        QStandardItemModel model;
        auto *slow = new QStandardItem(QStringLiteral("slow"));
        auto *next = new QStandardItem(QStringLiteral("next"));
        model.appendRow(slow);
        model.appendRow(next);
        const QString dir = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/icons");
        QDir().mkpath(dir);
        VomixTest::HeldPictureFile held(dir + QStringLiteral("/held.png"), VomixTest::encodedPicture(40, 40, Qt::red));
        QVERIFY(held.isValid());
        const QSize size(20, 20);

        // Held by pointer so that one of the two cases can destroy it in the middle of its run.
        auto helper = std::make_unique<VXModelHelper>();
        helper->startIcons({{slow, dir + QStringLiteral("/held.png"), size}});
        // Going on before the pool thread is really blocked in the read would let the run be
        // cancelled before it began, and the test would show nothing.
        QTRY_VERIFY(VomixTest::HeldPictureFile::readerWaiting());
        if (restart) {
            QSignalSpy done(helper.get(), &VXModelHelper::iconsDone);
            helper->startIcons({{next, picture("next.png", 10, 10, Qt::blue), size}});
            // The picture is still held back here, so this signal can come only from a new run
            // that did not wait for the old one.
            QVERIFY(done.wait());
            QCOMPARE(QColor(iconImage(next, size).pixel(10, 10)), QColor(Qt::blue));
        } else {
            helper.reset();
        }
        held.release();
        QTRY_VERIFY(held.releasedInTime());

        // the old run's icon, made late, goes nowhere
        QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        // Events of equal priority posted to one thread are delivered in the order they were
        // posted. Once the marker is set, an icon queued before the pool went idle has had its
        // turn too, and the item can be checked for good.
        bool marker = false;
        QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(marker);
        QVERIFY(slow->icon().isNull());
    }

    void makeItemIconHandsTheIconToTheGuiThread()
    {
        QStandardItem item;
        const VXModelHelper::ItemData entry{&item, picture("single.png", 8, 8, Qt::blue), QSize(16, 16)};
        // The return value only says that the icon was made; the item gets it later through the
        // event loop, hence the retrying check below. The entry is copied into the lambda, but it
        // still points at the local item, which must outlive that delivery.
        const bool made = VomixTest::runOnThread([entry] { return VXModelHelper::makeItemIcon(entry); });
        QVERIFY(made);
        QTRY_VERIFY(!item.icon().isNull());
        QCOMPARE(QColor(iconImage(&item, QSize(16, 16)).pixel(8, 8)), QColor(Qt::blue));

        QStandardItem untouched;
        QVERIFY(!VXModelHelper::makeItemIcon({&untouched, QStringLiteral("/no/such.png"), QSize(16, 16)}));
        // Gives a wrongly queued icon the chance to arrive before the item is checked.
        QCoreApplication::processEvents();
        QVERIFY(untouched.icon().isNull());
    }
};

VOMIX_TEST_MAIN(TestVXModelHelper)
#include "tst_vxmodelhelper.moc"
