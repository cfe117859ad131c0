/*
 * Drives the catalogue manager, catalogue selector and part picker dialogs through their own
 * slots, and checks the thumbnails they show. Network commands go to a fake maker service whose
 * replies are set per command, so a test can check both what was sent and how the reply was read.
 * The slots open modal dialogs that block until closed, so answers are queued in a DialogAnswerer
 * before the slot is called. The service and the settings are shared by the whole run, while
 * init() clears replies, requests and the managed dialog before each test.
 */
#include "testmain.h"

#include "bomicon.h"
#include "chooserlisting.h"
#include "dialoganswerer.h"
#include "dlgbomselector.h"
#include "dlgcatelogmanage.h"
#include "dlgcatelogselector.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QPainter>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>

using Fendal::VNetwork;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// Builds an answer that fills in the input dialog and accepts it. The text is captured by value
// because the answer runs later, when the dialog is already open.
DialogAnswerer::Answer typeText(const QString &text)
{
    return [text](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        QVERIFY(input);
        input->setTextValue(text);
        input->accept();
    };
}

} // namespace

class TestGridCatelogDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void addRefusesAnExactDuplicate_data();
    void addRefusesAnExactDuplicate();
    void modifyTrimsTheAnswer();
    void systemCatalogueIsRefusedAfterTheQuestion();
    void bindNeedsAnExactYes_data();
    void bindNeedsAnExactYes();
    void selectorReportsChosenIds();
    void thumbnailIsFittedAndCentred_data();
    void thumbnailIsFittedAndCentred();
    void markedThumbnailCarriesTheHook();
    void pickerShortensNamesAndTogglesTheChoice();
    void pickerUploadsAPartUnderTheCatalogue();
    void pickerChooserListsPictures();

private:
    // The returned pointer stays owned by m_manage: the next makeManage() or init() destroys that
    // dialog, so it must not be deleted or kept by the caller.
    DlgCatelogManage *makeManage(const QString &type);

    // Created once in initTestCase() and parented to the test object, so it outlives the single
    // tests.
    FakeMakerService *m_service = nullptr;
    QScopedPointer<DlgCatelogManage> m_manage;
};

void TestGridCatelogDialogs::initTestCase()
{
    // The service has to exist first, since the server address set below is taken from it.
    m_service = new FakeMakerService(this);
    Fendal::VSetting settings;
    settings.setValue("session_id", "sess-dlg");
    // This value comes back as the "user" parameter in the requests checked below.
    settings.setValue("factory_id", "77");
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app-dolmu/index.php?"));
}

void TestGridCatelogDialogs::init()
{
    // Destroys the dialog of the preceding test before the service is wiped, so no old dialog is
    // left when the new test starts.
    m_manage.reset();
    VNetwork::setCommandTimeout(5000);
    m_service->clearReplies();
    m_service->clearRequests();
    // A command for which a test sets no reply is answered with "no", so success has to be asked
    // for explicitly.
    m_service->setDefaultReply(FakeMakerService::text("no"));
}

DlgCatelogManage *TestGridCatelogDialogs::makeManage(const QString &type)
{
    m_manage.reset(new DlgCatelogManage(type));
    // Three ids but only two names: id 7 in row 2 ends up with an empty text. Several tests rely
    // on these rows, where row 0 is the system catalogue 1 and row 1 is "Wood" with id 4.
    m_manage->setCatelogs({1, 4, 7}, {{1, QStringLiteral("系统")}, {4, QStringLiteral("Wood")}});
    return m_manage.data();
}

// Only an exact match counts as a duplicate. A different case or a trailing space makes a new
// name, which is sent exactly as typed.
void TestGridCatelogDialogs::addRefusesAnExactDuplicate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sent");
    QTest::newRow("same") << "Wood" << false;
    QTest::newRow("other case") << "wood" << true;
    QTest::newRow("trailing space") << "Wood " << true;
    // The ampersand has to be escaped in the query, otherwise the name would arrive cut off as
    // "A".
    QTest::newRow("with ampersand") << "A&B" << true;
}

void TestGridCatelogDialogs::addRefusesAnExactDuplicate()
{
    QFETCH(QString, name);
    QFETCH(bool, sent);
    // The id comes with a space and a line break around it and must still be read as 12.
    m_service->onCommand("add_grid_catelog_name", FakeMakerService::text(" 12\n"));
    DlgCatelogManage *manage = makeManage(QStringLiteral("bom"));
    QCOMPARE(manage->lstCatelog->item(2)->text(), QString());
    QSignalSpy added(manage, &DlgCatelogManage::sAdded);
    DialogAnswerer answerer;
    answerer.answerNext(typeText(name));
    // A refused name opens a second dialog, the message box, which needs its own answer or doAdd()
    // would not return.
    if (!sent)
        answerer.acceptNext();
    manage->doAdd();
    // Nothing pending means that each expected dialog really appeared. If the duplicate message
    // were missing, its queued answer would be left over.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(m_service->requestCount(), sent ? 1 : 0);
    if (!sent) {
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("添加类别"));
        QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("名称已存在."));
        QCOMPARE(added.count(), 0);
        return;
    }
    const FakeMakerService::Request request = m_service->lastRequest("add_grid_catelog_name");
    QCOMPARE(request.queryValue("name"), name);
    QCOMPARE(request.queryValue("type"), QStringLiteral("bom"));
    QCOMPARE(request.queryValue("user"), QStringLiteral("77"));
    QCOMPARE(added.count(), 1);
    // The signal carries the type given to the dialog, the id from the reply and the name.
    QCOMPARE(added.at(0), (QVariantList{"bom", 12, name}));
    // The new entry follows the three existing rows, so it is row 3, and it keeps its id in the
    // user role.
    QCOMPARE(manage->lstCatelog->item(3)->text(), name);
    QCOMPARE(manage->lstCatelog->item(3)->data(Qt::UserRole).toInt(), 12);
}

void TestGridCatelogDialogs::modifyTrimsTheAnswer()
{
    // The line break after "yes" is ignored here, so the rename counts as done. Binding an account
    // treats the same reply as a failure.
    m_service->onCommand("modify_grid_catelog_name", FakeMakerService::text("yes\n"));
    DlgCatelogManage *manage = makeManage(QStringLiteral("style"));
    QSignalSpy modified(manage, &DlgCatelogManage::sModified);
    // the unnamed catalogue would make an empty name a duplicate
    delete manage->lstCatelog->item(2);
    manage->lstCatelog->setCurrentRow(1);
    DialogAnswerer answerer;
    // Row 1 is already called "Wood", so typing that name again must end without a request.
    answerer.answerNext(typeText(QStringLiteral("Wood")));
    manage->doModify();
    QCOMPARE(m_service->requestCount(), 0);
    // An empty name is allowed once no other row has an empty text.
    answerer.answerNext(typeText(QString()));
    manage->doModify();
    const FakeMakerService::Request request = m_service->lastRequest("modify_grid_catelog_name");
    QCOMPARE(request.queryValue("catelog"), QStringLiteral("4"));
    // Tells a parameter sent with an empty value from one not sent at all, which the comparison
    // below may not do.
    QVERIFY(request.query.hasQueryItem("newName"));
    QCOMPARE(request.queryValue("newName"), QString());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.at(0), (QVariantList{"style", 4, QString()}));
    QCOMPARE(manage->lstCatelog->item(1)->text(), QString());
}

// The refusal comes after the confirmation: the user first says yes to deleting and only then
// learns that a system catalogue stays. Two dialogs are therefore answered for row 0, and no
// request goes out.
void TestGridCatelogDialogs::systemCatalogueIsRefusedAfterTheQuestion()
{
    m_service->onCommand("delete_grid_catelog_name", FakeMakerService::text("yes\n"));
    DlgCatelogManage *manage = makeManage(QStringLiteral("style"));
    QSignalSpy deleted(manage, &DlgCatelogManage::sDeleted);
    manage->lstCatelog->setCurrentRow(0);
    DialogAnswerer answerer;
    // The button is looked up by its full text, including the ampersand that marks the shortcut
    // key.
    answerer.clickNext(QStringLiteral("&Yes"));
    answerer.acceptNext();
    manage->doDelete();
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().at(0).texts.join('|'), QStringLiteral("确定要删除该类别吗?一旦删除，其下所有的项目将被清除."));
    QCOMPARE(answerer.seen().at(1).texts.join('|'), QStringLiteral("系统类别,无法删除."));
    QCOMPARE(m_service->requestCount(), 0);

    manage->lstCatelog->setCurrentRow(1);
    // Answering no ends it for an ordinary catalogue as well. Only the following yes sends the
    // request for id 4.
    answerer.clickNext(QStringLiteral("&No"));
    manage->doDelete();
    QCOMPARE(m_service->requestCount(), 0);
    answerer.clickNext(QStringLiteral("&Yes"));
    manage->doDelete();
    QCOMPARE(m_service->lastRequest("delete_grid_catelog_name").queryValue("catelog"), QStringLiteral("4"));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0), (QVariantList{"style", 4}));
    // One of the three rows is gone, but only after the service replied "yes".
    QCOMPARE(manage->lstCatelog->count(), 2);
}

// The account bound so far is 13800000001. Typing it again sends nothing, a new number is sent,
// and any reply other than the bare "yes" is reported as a failure, even "yes" with a line break.
void TestGridCatelogDialogs::bindNeedsAnExactYes_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("failed");
    QTest::newRow("unchanged") << "13800000001" << QByteArray("yes") << false << false;
    QTest::newRow("yes") << "13900000002" << QByteArray("yes") << true << false;
    QTest::newRow("yes and a line break") << "13900000002" << QByteArray("yes\n") << true << true;
}

void TestGridCatelogDialogs::bindNeedsAnExactYes()
{
    QFETCH(QString, phone);
    QFETCH(QByteArray, reply);
    QFETCH(bool, sent);
    QFETCH(bool, failed);
    m_service->onCommand("get_catelog_user", FakeMakerService::text("13800000001"));
    m_service->onCommand("set_catelog_user", FakeMakerService::text(reply));
    DlgCatelogManage *manage = makeManage(QStringLiteral("style"));
    // Row 2 is the unnamed catalogue with id 7, the id expected in the query for the present
    // account.
    manage->lstCatelog->setCurrentRow(2);
    DialogAnswerer answerer;
    answerer.answerNext([phone](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        QVERIFY(input);
        // The input starts with the number the service returned, so accepting it unchanged is the
        // "unchanged" case.
        QCOMPARE(input->textValue(), QStringLiteral("13800000001"));
        input->setTextValue(phone);
        input->accept();
    });
    // The confirmation appears only when the number differs, and the message after it only when
    // the reply is not accepted. Queuing either without need would leave an answer pending.
    if (sent)
        answerer.clickNext(QStringLiteral("&Yes"));
    if (failed)
        answerer.acceptNext();
    manage->doBind();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(m_service->lastRequest("get_catelog_user").queryValue("catelog"), QStringLiteral("7"));
    // Counted for this command alone, because reading the present account is a request too.
    QCOMPARE(m_service->requestCount("set_catelog_user"), sent ? 1 : 0);
    if (sent) {
        const FakeMakerService::Request request = m_service->lastRequest("set_catelog_user");
        QCOMPARE(request.queryValue("oldPhone"), QStringLiteral("13800000001"));
        QCOMPARE(request.queryValue("phone"), phone);
    }
    // Comparing the match with the flag checks both directions: the failure text is shown in the
    // failing row and is not the last dialog in the others.
    QCOMPARE(answerer.lastSeen().texts.join('|') == QStringLiteral("未设置成功，可能输入帐号不存在."), failed);
}

void TestGridCatelogDialogs::selectorReportsChosenIds()
{
    DlgCatelogSelector selector;
    selector.addCatelog(QStringLiteral("木"), 3);
    selector.addCatelog(QStringLiteral("铝"), 8);
    selector.addCatelog(QStringLiteral("铁"), 9);
    QCOMPARE(selector.windowTitle(), QStringLiteral("类别"));
    // Both rows must stay selected, which needs a list that allows several selections. In a
    // single-selection list the second call would drop the first.
    selector.listWidget->item(2)->setSelected(true);
    selector.listWidget->item(0)->setSelected(true);
    QList<int> ids = selector.selectedIds();
    // Sorted first, so the test does not depend on the order in which the ids are reported.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{3, 9}));
}

// The thumbnail is 60 by 50. A 120 by 60 picture is halved to 60 by 30, leaving 20 rows, so it
// starts at row 10 and ends at row 39. A 60 by 120 picture shrinks to 25 by 50, and half of the
// spare 35 columns is 17.5; red is expected from column 17 to column 42.
void TestGridCatelogDialogs::thumbnailIsFittedAndCentred_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("area");
    QTest::newRow("landscape") << QSize(120, 60) << QRect(QPoint(0, 10), QPoint(59, 39));
    QTest::newRow("portrait") << QSize(60, 120) << QRect(QPoint(17, 0), QPoint(42, 49));
}

void TestGridCatelogDialogs::thumbnailIsFittedAndCentred()
{
    QFETCH(QSize, size);
    QFETCH(QRect, area);
    QTemporaryDir dir;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    const QString file = dir.filePath("part.png");
    QVERIFY(picture.save(file));
    const QImage thumb = bomPixmap(file, false).toImage();
    QCOMPARE(thumb.size(), QSize(60, 50));
    const QColor grey(240, 240, 240);
    // The corners of a QRect built from two points are inclusive, so both of them must already
    // show the picture.
    for (const QPoint &p : {area.topLeft(), area.bottomRight(), area.center()})
        QCOMPARE(thumb.pixelColor(p), QColor(200, 0, 0));
    // A top margin means the bars are above and below; otherwise they are left and right. The
    // pixel just outside each edge has to be grey.
    if (area.top() > 0) {
        QCOMPARE(thumb.pixelColor(30, area.top() - 1), grey);
        QCOMPARE(thumb.pixelColor(30, area.bottom() + 1), grey);
    } else {
        QCOMPARE(thumb.pixelColor(area.left() - 1, 25), grey);
        QCOMPARE(thumb.pixelColor(area.right() + 1, 25), grey);
    }
    // A file that cannot be loaded gives a null pixmap and a null icon, not an empty grey
    // thumbnail.
    QVERIFY(bomPixmap(dir.filePath("missing.png"), false).isNull());
    QVERIFY(bomIcon(dir.filePath("missing.png"), false).isNull());
}

void TestGridCatelogDialogs::markedThumbnailCarriesTheHook()
{
    QTemporaryDir dir;
    // Exactly the thumbnail size, so there is neither scaling nor a margin to blur the comparison.
    QImage picture(60, 50, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    const QString file = dir.filePath("part.png");
    QVERIFY(picture.save(file));
    const QImage plain = bomPixmap(file, false).toImage();
    const QImage marked = bomPixmap(file, true).toImage();
    QVERIFY(plain != marked);
    // The hook is drawn alone on a transparent canvas of the same size, so its alpha shows which
    // pixels the mark may touch.
    QImage hook(60, 50, QImage::Format_ARGB32_Premultiplied);
    hook.fill(Qt::transparent);
    QPainter painter(&hook);
    painter.drawPixmap(QRect(0, 0, 60, 50), QPixmap(QStringLiteral(":/images/hook.png")));
    painter.end();
    int differing = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (plain.pixel(x, y) != marked.pixel(x, y)) {
                ++differing;
                // Checked one way only: a changed pixel must lie under the hook, but a pixel under
                // the hook may keep its colour.
                QVERIFY(qAlpha(hook.pixel(x, y)) > 0);
            }
        }
    }
    QVERIFY(differing > 0);
}

// Names of up to five characters are shown whole; "123456" becomes its first four characters and
// two dots. Clicking a row chooses it, clicking another moves the choice, and clicking the chosen
// row again clears it.
void TestGridCatelogDialogs::pickerShortensNamesAndTogglesTheChoice()
{
    const QStringList names{"12345", "123456"};
    QVariantList records;
    for (int i = 0; i < names.size(); ++i) {
        const QString url = QStringLiteral("publicBom/t%1.png").arg(i);
        // The picture is placed where the photo cache looks for this address, so the thumbnail can
        // come from disk. The directory may not exist yet and is made first.
        const QString file = PhotoManager::cachePathForUrl(url);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage picture(30, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(file, "PNG"));
        records << QVariantMap{{"name", names.at(i)}, {"thumb_url", url}, {"id", QString::number(i + 1)}};
    }
    DlgBomSelector picker;
    picker.parts.insert(QStringLiteral("木"), records);
    picker.doActiveCatelog(QStringLiteral("木"));
    QCOMPARE(picker.lstBom->count(), 2);
    QCOMPARE(picker.lstBom->item(0)->text(), QStringLiteral("12345"));
    QCOMPARE(picker.lstBom->item(1)->text(), QStringLiteral("1234.."));
    QCOMPARE(picker.selectedRow, -1);
    // Kept as the reference for an unmarked icon: row 1 must differ from it while chosen and match
    // it again afterwards.
    const QImage before = picker.lstBom->item(1)->icon().pixmap(60, 50).toImage();
    picker.on_lstBom_clicked(picker.lstBom->model()->index(1, 0));
    QCOMPARE(picker.selectedRow, 1);
    QVERIFY(picker.lstBom->item(1)->icon().pixmap(60, 50).toImage() != before);
    picker.on_lstBom_clicked(picker.lstBom->model()->index(0, 0));
    QCOMPARE(picker.selectedRow, 0);
    QCOMPARE(picker.lstBom->item(1)->icon().pixmap(60, 50).toImage(), before);
    picker.on_lstBom_clicked(picker.lstBom->model()->index(0, 0));
    QCOMPARE(picker.selectedRow, -1);
    // The list's current row stays at 0 although nothing is chosen, so selectedRow and
    // currentRow() must not be used for one another.
    QCOMPARE(picker.lstBom->currentRow(), 0);
}

void TestGridCatelogDialogs::pickerUploadsAPartUnderTheCatalogue()
{
    VomixTest::FakeObjectStore store;
    Fendal::VSetting settings;
    settings.setValue("folder_name", "acme");
    // Both addresses point at the fake store, so the upload stays inside the test. They are set
    // before the picker is created.
    settings.setValue("oss_picture_host", store.baseUrl());
    settings.setValue("oss_endpoint", store.baseUrl());
    m_service->onCommand("add_grid_bom", FakeMakerService::text("61"));
    QTemporaryDir dir;
    QImage picture(280, 70, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(dir.filePath("oak.png")));

    DlgBomSelector picker;
    picker.cmbCatelog->addItem(QStringLiteral("木 & 铝"));
    picker.lstBom->addItem(QStringLiteral("old"));
    // The existing part is the chosen one. The new part is inserted above it, so selectedRow has
    // to move from 0 to 1 to keep pointing at "old".
    picker.selectedRow = 0;
    DialogAnswerer answerer;
    // Three dialogs follow in this order: the label, filled in from the catalogue box, then the
    // file chooser, then the result message.
    answerer.answerNext([](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        QVERIFY(input);
        QCOMPARE(input->textValue(), QStringLiteral("木 & 铝"));
        input->accept();
    });
    answerer.chooseFileNext(dir.filePath("oak.png"));
    answerer.acceptNext();
    picker.doUploadSystemBom(false);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("添加成功"));
    const FakeMakerService::Request add = m_service->lastRequest("add_grid_bom");
    QCOMPARE(add.queryValue("label"), QStringLiteral("木 & 铝"));
    QCOMPARE(add.queryValue("user"), QStringLiteral("77"));
    // The part is named after the file without its suffix.
    QCOMPARE(add.queryValue("name"), QStringLiteral("oak"));
    // A single upload leaves two objects in the store.
    QCOMPARE(store.keys().size(), 2);
    QCOMPARE(picker.lstBom->count(), 2);
    QCOMPARE(picker.lstBom->item(0)->text(), QStringLiteral("oak"));
    // The id in the service's reply is stored with the new item, as text.
    QCOMPARE(picker.lstBom->item(0)->data(Qt::UserRole).toMap().value("id").toString(), QStringLiteral("61"));
    QCOMPARE(picker.selectedRow, 1);
}

// The chooser must offer only the jpg and png files. The files hold a single byte, so it is the
// name and not the content that decides.
void TestGridCatelogDialogs::pickerChooserListsPictures()
{
    QTemporaryDir dir;
    for (const char *name : {"a.jpg", "b.png", "c.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    DlgBomSelector picker;
    picker.cmbCatelog->addItem(QStringLiteral("木"));
    QString filter;
    QStringList listed;
    DialogAnswerer answerer;
    answerer.acceptNext();
    // Capturing by reference works because the answer runs inside doUploadSystemBom(), while these
    // locals still exist.
    answerer.answerNext([&](QWidget *dialog) {
        VomixTest::noteListingAndCancel(dialog, dir.path(), QStringList{"a.jpg", "b.png"}, &filter, &listed);
    });
    answerer.acceptNext(); // the summary of no file
    picker.doUploadSystemBom(false);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(filter, QStringLiteral("格式 (*.jpg *.png)"));
    QCOMPARE(listed, (QStringList{"a.jpg", "b.png"}));
    QCOMPARE(m_service->requestCount("add_grid_bom"), 0);
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here as well.
VOMIX_TEST_MAIN(TestGridCatelogDialogs)
#include "tst_gridcatelogdialogs.moc"
