#include "testmain.h"

#include "accountstatus.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxcompanyintroimagemanager.h"
#include "vxuploadmanager.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The introduction picture manager against the fake card service and
// object store: listing, marking, removing, adding, refusing and closing
// while an upload runs.
class TestVXCompanyIntroImageManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this before each test function and before each data row too, so the "no" row
    // starts with the same replies as the "yes" row.
    void init();
    void listsTheServicePictures();
    void clickMarksAndUnmarks();
    void removeSendsTheMarkedIds_data();
    void removeSendsTheMarkedIds();
    void addUploadsThenRegisters();
    void closedWithoutChangeReturns258();
    void tooBigPictureIsRefused();
    void closedWhileUploadingRegistersNothing();
    void removeWaitsForItsAnswer();
    void answerAfterCloseIsDropped();

private:
    QString writePicture(const QString &name, const QColor &colour) const;
    QList<FakeMakerService::Request> requests(const QString &command) const;
    static QVariant formData(const FakeMakerService::Request &request);
    // Presses the add button and answers the file chooser it opens. The list must not be empty and
    // its files must share one folder, because only the first path sets the chooser's directory.
    void pick(VXCompanyIntroImageManager &manager, const QStringList &files);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    QString m_folder;
    // The service's answer to the list request, with the ids "1" and "2". It is built once the
    // service has a URL, since the picture addresses inside it point back at that service.
    QByteArray m_list;
};

void TestVXCompanyIntroImageManager::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting setting;
    setting.setValue("session_id", "sess-intro");
    setting.setValue("oss_picture_host", m_store->baseUrl());
    // Picture host and endpoint are the same fake store, so an upload and the picture address made
    // from it both stay inside the test.
    setting.setValue("oss_endpoint", m_store->baseUrl());
    // The address ends in a question mark because the parameters follow it directly:
    // listsTheServicePictures() finds the brand as a query value behind the path /card/index.php.
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::setCommandTimeout(5000);
    // This name comes back in addUploadsThenRegisters(), where the uploaded picture's address has
    // to contain "tovra01/card_photo/".
    AccountStatus::instance()->setUserName("tovra01");
    VXUploadManager::instance()->setShowDialog(false);
    m_folder = Fendal::VPaths::dataDir() + "/picked";
    QDir().mkpath(m_folder);

    // one thumbnail in the cache already, one on the service
    const QString cached = PhotoManager::cachePathForUrl(m_service->url("/files/t1.jpg"));
    // QFile::open() creates no folders, so the cache folder has to exist before the thumbnail can
    // be written.
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile file(cached);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(60, 40, Qt::red, "JPG"));
    file.close();
    m_service->onPath("/files/t2.jpg", FakeMakerService::text(VomixTest::encodedPicture(60, 40, Qt::blue, "JPG")));
    // The four addresses go into one arg() call, which fills %1 to %4 in a single pass. Chained
    // calls would search the addresses already inserted for place markers as well.
    m_list = QString("[{\"id\":\"1\",\"file_url\":\"%1\",\"thumb_url\":\"%2\"},"
                     "{\"id\":\"2\",\"file_url\":\"%3\",\"thumb_url\":\"%4\"}]")
                     .arg(m_service->url("/files/p1.jpg"), m_service->url("/files/t1.jpg"),
                          m_service->url("/files/p2.jpg"), m_service->url("/files/t2.jpg"))
                     .toUtf8();
}

void TestVXCompanyIntroImageManager::init()
{
    // Tests take the first() recorded request or count them, which only works if nothing from the
    // test before is left in the record.
    m_service->clearRequests();
    m_service->clearReplies();
    // Clearing comes before registering, so a "no" or a held reply set by one test does not reach
    // the next. The t2.jpg reply has to be given again for the same reason.
    m_service->onPath("/files/t2.jpg", FakeMakerService::text(VomixTest::encodedPicture(60, 40, Qt::blue, "JPG")));
    m_service->onCommand("tovra_get_company_intro_image", FakeMakerService::json(m_list));
    m_service->onCommand("tovra_add_company_intro_image", FakeMakerService::yes());
    m_service->onCommand("tovra_remove_company_intro_image", FakeMakerService::yes());
}

QString TestVXCompanyIntroImageManager::writePicture(const QString &name, const QColor &colour) const
{
    const QString path = m_folder + '/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The file is closed, and its buffer written out, when the QFile goes out of scope on return.
    // The caller therefore gets the path of a complete picture.
    file.write(VomixTest::encodedPicture(90, 60, colour, "PNG"));
    return path;
}

QList<FakeMakerService::Request> TestVXCompanyIntroImageManager::requests(const QString &command) const
{
    // Matches are kept in the order of the service's own record, and the list is empty if the
    // command was not sent. Callers that use first() rely on at least one match.
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

QVariant TestVXCompanyIntroImageManager::formData(const FakeMakerService::Request &request)
{
    // The "data" form field holds JSON whose shape depends on the command: a list of ids for
    // removing, a map with brand and file_url for adding. That is why the caller gets a QVariant
    // and converts it.
    bool ok = false;
    return ::parse(request.formValue("data"), ok);
}

void TestVXCompanyIntroImageManager::pick(VXCompanyIntroImageManager &manager, const QStringList &files)
{
    VomixTest::DialogAnswerer answerer;
    // The answer is queued before the click because the chooser opens and closes while
    // mouseClick() is still running. The check for 0 pending answers right after the click proves
    // that the chooser really came up.
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        // QVERIFY returns from the lambda only, so a failure here marks the test as failed but
        // does not stop pick() itself.
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        // QFileDialog takes several names from its edit line when each is in double quotes, as in
        // "a.png" "b.png". The quotes also keep a name with a space, such as "展厅 1.png", in one
        // piece.
        QStringList quoted;
        for (const QString &file : files)
            quoted << '"' + QFileInfo(file).fileName() + '"';
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText(quoted.join(' '));
        // QFileDialog declares done() protected while QDialog has it public, hence the cast. The
        // call is virtual, so the file dialog's own done() still runs.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    QTest::mouseClick(manager.addButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
}

void TestVXCompanyIntroImageManager::listsTheServicePictures()
{
    VXCompanyIntroImageManager manager("样品家居");
    // 258 stands from the start, before anything is clicked, so a dialog that is merely opened and
    // closed reports no change.
    QCOMPARE(manager.result(), 258);
    QCOMPARE(manager.brandBox()->count(), 1);
    QCOMPARE(manager.brandBox()->itemText(0), QString("样品家居"));
    const FakeMakerService::Request get = requests("tovra_get_company_intro_image").first();
    QCOMPARE(get.path, QString("/card/index.php"));
    QCOMPARE(get.queryValue("brand"), QString("样品家居"));
    QStandardItemModel *model = manager.itemModel();
    // The rows are read with no event loop in between, so this also pins down that the list is in
    // the model when the constructor returns.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(0)->data(VXCompanyIntroImageManager::IdRole).toString(), QString("1"));
    QCOMPARE(model->item(1)->data(VXCompanyIntroImageManager::IdRole).toString(), QString("2"));
    // the cached thumbnail shows at once, the other once it has arrived
    QVERIFY(!model->item(0)->icon().isNull());
    QTRY_VERIFY(!model->item(1)->icon().isNull());
    // The downloaded thumbnail has to land in the cache under its own address, where a later
    // dialog can pick it up without asking the service.
    QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(m_service->url("/files/t2.jpg"))));
}

void TestVXCompanyIntroImageManager::clickMarksAndUnmarks()
{
    VXCompanyIntroImageManager manager("样品家居");
    manager.show();
    // The click needs a real position, and visualRect() gives a dependable one only after the view
    // has been laid out on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    const QModelIndex second = manager.itemModel()->index(1, 0);
    const QPoint at = manager.listView()->visualRect(second).center();
    const QImage before = manager.listView()->viewport()->grab().toImage();
    // Item views receive the mouse on their viewport, not on the view itself, and visualRect() is
    // in viewport coordinates as well.
    QTest::mouseClick(manager.listView()->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(second.data(VXCompanyIntroImageManager::MarkedRole).toBool());
    QVERIFY(manager.listView()->viewport()->grab().toImage() != before); // the hook shows
    QTest::mouseClick(manager.listView()->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!second.data(VXCompanyIntroImageManager::MarkedRole).toBool());
}

void TestVXCompanyIntroImageManager::removeSendsTheMarkedIds_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("tip");
    // Only the "yes" answer turns the result into 257. With "no" the request was sent all the
    // same, but the dialog reports 258 as if nothing had been done.
    QTest::newRow("yes") << QByteArray("yes") << 257 << "成功";
    QTest::newRow("no") << QByteArray("no") << 258 << "失败";
}

void TestVXCompanyIntroImageManager::removeSendsTheMarkedIds()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(QString, tip);
    m_service->onCommand("tovra_remove_company_intro_image", FakeMakerService::text(answer));
    VXCompanyIntroImageManager manager("样品家居");
    // Marks the second row, whose id is "2", by calling the slot directly. No position is needed,
    // so the dialog does not have to be shown.
    manager.onListViewClicked(manager.itemModel()->index(1, 0));
    QTest::mouseClick(manager.removeButton(), Qt::LeftButton);
    // This must be read straight after the click. The answer can only arrive once QTRY_COMPARE
    // lets the event loop run, and then the tip changes.
    QCOMPARE(manager.tipText(), QString("操作中"));
    QTRY_COMPARE(manager.tipText(), tip);
    const FakeMakerService::Request remove = requests("tovra_remove_company_intro_image").first();
    QCOMPARE(formData(remove).toStringList(), QStringList({ "2" }));
    QCOMPARE(manager.result(), result);
    // The constructor accounts for one list request. A successful removal loads the list again,
    // which makes 2; after a refusal the list is still right and the count stays at 1.
    QCOMPARE(requests("tovra_get_company_intro_image").size(), result == 257 ? 2 : 1);
}

void TestVXCompanyIntroImageManager::addUploadsThenRegisters()
{
    const QString file = writePicture("展厅 1.png", Qt::darkGreen);
    // The store is shared by the whole test run and init() does not empty it, so the check is for
    // one key more than before and not for a total.
    const int stored = m_store->keys().size();
    VXCompanyIntroImageManager manager("样品家居");
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    pick(manager, { file });
    QCOMPARE(manager.tipText(), QString("操作中"));
    QTRY_COMPARE_WITH_TIMEOUT(manager.tipText(), QString("成功"), 30000);
    QCOMPARE(m_store->keys().size(), stored + 1);
    const QVariantMap added = formData(requests("tovra_add_company_intro_image").first()).toMap();
    QCOMPARE(added.value("brand").toString(), QString("样品家居"));
    const QString url = added.value("file_url").toString();
    // The address keeps the picked file's name after an underscore, with its space and Chinese
    // characters unescaped, below a folder that starts with the account's name.
    QVERIFY2(url.contains("tovra01/card_photo/") && url.endsWith("_展厅 1.png"), qPrintable(url));
    // The picture has to be in the cache under its new address although no test reply serves that
    // address from the card service.
    QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(url)));
    QCOMPARE(manager.result(), 257);
    QCOMPARE(requests("tovra_get_company_intro_image").size(), 2);

    QTest::mouseClick(manager.closeButton(), Qt::LeftButton);
    QVERIFY(manager.isHidden());
    // Closing must keep the 257 that the upload set and not put the "nothing changed" value back.
    QCOMPARE(manager.result(), 257);
}

void TestVXCompanyIntroImageManager::closedWithoutChangeReturns258()
{
    VXCompanyIntroImageManager manager("样品家居");
    // The zero timer fires only once exec() runs its event loop, so the click meets an open
    // dialog. Clicking before exec() would close nothing, and exec() would then wait for good.
    QTimer::singleShot(0, &manager, [&manager] { QTest::mouseClick(manager.closeButton(), Qt::LeftButton); });
    QCOMPARE(manager.exec(), 258);
}

void TestVXCompanyIntroImageManager::tooBigPictureIsRefused()
{
    const QString big = m_folder + "/big.jpg";
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size to be refused. resize() gives the file its
    // length without any picture data, so the refusal has to come from the size alone.
    QVERIFY(file.resize(VXCompanyIntroImageManager::MaxPictureBytes + 1));
    file.close();
    VXCompanyIntroImageManager manager("样品家居");
    VomixTest::DialogAnswerer answerer;
    QString warned;
    answerer.answerNext([&warned](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        warned = box->text();
        box->done(QMessageBox::Ok);
    });
    // The warning box is answered while addImage() is still running, which is why the text can be
    // compared on the next line.
    manager.addImage({ big });
    QCOMPARE(warned, QString("IMAGE IS TOO BIG!"));
    // The refusal comes before any work starts: no upload task exists and the tip was not brought
    // up.
    QVERIFY(manager.uploads().isEmpty());
    QVERIFY(manager.tip()->isHidden());
}

void TestVXCompanyIntroImageManager::closedWhileUploadingRegistersNothing()
{
    const QString file = writePicture("late.png", Qt::magenta);
    const int completed = m_store->completedUploads().size();
    // the part waits for a second that never comes, long enough to close
    m_store->holdPartsUntil(2, 3000);
    auto *manager = new VXCompanyIntroImageManager("样品家居");
    manager->addImage({ file });
    QCOMPARE(manager->uploads().size(), 1);
    // The task outlives the manager and goes away by itself. QPointer turns null at that moment,
    // where a plain pointer would be left dangling.
    QPointer<VXUploadTask> task = manager->uploads().first();
    delete manager;
    // Deleting the dialog does not cancel the upload: the store still sees it completed. What must
    // not happen is the registration with the card service.
    QTRY_COMPARE_WITH_TIMEOUT(m_store->completedUploads().size(), completed + 1, 30000);
    // the task goes behind its last signals
    QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), 30000);
    // Counted only after the task is gone, because until then one of its signals could still have
    // led to a registration.
    QCOMPARE(requests("tovra_add_company_intro_image").size(), 0);
    // init() resets the service but not the store, so the hold has to be lifted here.
    m_store->holdPartsUntil(0);
}

void TestVXCompanyIntroImageManager::removeWaitsForItsAnswer()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("tovra_remove_company_intro_image", held);
    VXCompanyIntroImageManager manager("样品家居");
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    manager.onListViewClicked(manager.itemModel()->index(0, 0));
    QTest::mouseClick(manager.removeButton(), Qt::LeftButton);
    // Waits until the request has reached the service. From here until the release the dialog is
    // certain to be without its answer.
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!manager.removeButton()->isEnabled());
    // This click falls on a disabled button. The count of one request, taken after the release,
    // shows that it sent nothing.
    QTest::mouseClick(manager.removeButton(), Qt::LeftButton);
    QVERIFY(m_service->releaseAndWaitHandled("tovra_remove_company_intro_image", VNetwork::getInstance("card")));
    QCOMPARE(requests("tovra_remove_company_intro_image").size(), 1);
    QTRY_COMPARE(manager.tipText(), QString("成功"));
    QVERIFY(manager.removeButton()->isEnabled());
    QCOMPARE(manager.result(), 257);
}

void TestVXCompanyIntroImageManager::answerAfterCloseIsDropped()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("tovra_remove_company_intro_image", held);
    auto *manager = new VXCompanyIntroImageManager("样品家居");
    manager->onListViewClicked(manager->itemModel()->index(1, 0));
    manager->onRemoveImageClicked();
    QVERIFY(m_service->waitForHeld(1));
    delete manager;
    // Waits until the network object has dealt with the answer. Counting earlier would pass even
    // if the answer still set off a reload.
    QVERIFY(m_service->releaseAndWaitHandled("tovra_remove_company_intro_image", VNetwork::getInstance("card")));
    // no reload of the list for a dialog that is gone
    QCOMPARE(requests("tovra_get_company_intro_image").size(), 1);
}

VOMIX_TEST_MAIN(TestVXCompanyIntroImageManager)
#include "tst_vxcompanyintroimagemanager.moc"
