/*
 * Runs ProductBackgroundSettingWidget against a fake card service and a fake object store. The
 * widget loads its list and pictures before shownWidget() returns, so a test scripts its replies
 * first and can read the model straight afterwards. Each picture is one plain colour, so a single
 * pixel of the label tells which background is shown. Requests are then looked up by command to
 * see what was sent, and in which order. Slow or missing answers are made by holding, hanging or
 * dropping a reply; the command time-out is shortened for the hanging ones, and init() sets it
 * back.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "productbackgroundsettingwidget.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "tiplabel.h"

#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The product background pictures: the list and its pictures from the
// card service, picking, uploading a new one and clearing them all.
class TestProductBackgroundSettingWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listAndCurrent_data();
    void listAndCurrent();
    void listPicturesArePainted();
    void hangingPictureEndsAtTheTimeout();
    void pickingSendsOnlyOnConfirm();
    void uploadStoresThenAddsAndMakesItCurrent();
    void failedUploadKeepsTheCurrent_data();
    void failedUploadKeepsTheCurrent();
    void cancelledChooserChangesNothing();
    void closedWhileUploading_data();
    void closedWhileUploading();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void refusedPickKeepsTheWindow_data();
    void refusedPickKeepsTheWindow();

private:
    QByteArray entries(const QList<QStringList> &rows) const;
    void servePicture(const QString &name, const QColor &colour);
    ProductBackgroundSettingWidget *shownWidget();
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;
    static QColor labelColour(ProductBackgroundSettingWidget *widget);
    static bool showsDefault(ProductBackgroundSettingWidget *widget);
    static void clickRow(ProductBackgroundSettingWidget *widget, int row);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

void TestProductBackgroundSettingWidget::initTestCase()
{
    // Static, so that the bytes behind constData() stay valid after this method has returned.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("session_id", "sess-bg");
    // The folder name becomes the first part of the key under which an upload is stored; the
    // upload test looks for "acme/PRODUCT/".
    settings.setValue("folder_name", "acme");
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
}

void TestProductBackgroundSettingWidget::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Commands a test does not script are answered with yes. The picking and upload tests rely on
    // this for update_card_file_name.
    m_service->setDefaultReply(FakeMakerService::yes());
    VNetwork::setCommandTimeout(30000);
    VSetting settings;
    // Written before each test because failedUploadKeepsTheCurrent() points both at a closed port.
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    servePicture("red", Qt::red);
    servePicture("green", Qt::green);
    servePicture("blue", Qt::blue);
}

// Rows of id, name, picture name ("red" lies at /pics/red.png).
QByteArray TestProductBackgroundSettingWidget::entries(const QList<QStringList> &rows) const
{
    QStringList items;
    // A row {"11", "optionBG", "red"} becomes an object with id 11, name optionBG, a file_url
    // ending in /pics/red.png and type 4. The three values go into one arg() call, so a percent
    // sign inside a value is not taken for a place marker. Nothing is escaped, so the values must
    // not contain quotes. No rows give "[]".
    for (const QStringList &row : rows)
        items << QString(R"({"id":"%1","name":"%2","file_url":"%3","type":"4"})")
                         .arg(row.at(0), row.at(1), m_service->url("/pics/" + row.at(2) + ".png"));
    return "[" + items.join(",").toUtf8() + "]";
}

void TestProductBackgroundSettingWidget::servePicture(const QString &name, const QColor &colour)
{
    FakeMakerService::Reply picture;
    // 60 x 40 is the 3:2 shape from which the expected sizes of the label and the list cells are
    // worked out.
    picture.body = VomixTest::encodedPicture(60, 40, colour);
    picture.contentType = "image/png";
    m_service->onPath("/pics/" + name + ".png", picture);
}

// The caller owns the returned widget; the tests put it into a QScopedPointer or, where it may
// delete itself, a QPointer.
ProductBackgroundSettingWidget *TestProductBackgroundSettingWidget::shownWidget()
{
    auto *widget = new ProductBackgroundSettingWidget;
    widget->show();
    // QVERIFY contains a plain return and does not compile in a method that returns a value, so a
    // window that fails to appear is reported as a warning.
    if (!QTest::qWaitForWindowExposed(widget))
        qWarning("the window was not shown");
    return widget;
}

// Keeps the order in which the service lists its requests. Picture downloads are left out, since
// they carry no command.
QList<FakeMakerService::Request> TestProductBackgroundSettingWidget::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == command)
            found << request;
    return found;
}

QColor TestProductBackgroundSettingWidget::labelColour(ProductBackgroundSettingWidget *widget)
{
    const QPixmap shown = widget->findChild<QLabel *>("backgroundLabel")->pixmap(Qt::ReturnByValue);
    // A label without a pixmap gives an invalid colour, which equals none of the expected ones.
    if (shown.isNull())
        return QColor();
    // The served pictures appear in the label as 100 x 66, so (50, 50) lies inside them.
    return shown.toImage().pixelColor(50, 50);
}

bool TestProductBackgroundSettingWidget::showsDefault(ProductBackgroundSettingWidget *widget)
{
    const QImage shown = widget->findChild<QLabel *>("backgroundLabel")->pixmap(Qt::ReturnByValue).toImage();
    // Repeats the scaling expected of the widget. The comparison is pixel by pixel, so another
    // size or transformation mode there has to be followed here.
    const QImage fallback = QPixmap(":/images/product_bg.jpg")
                                    .scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    .toImage();
    // Images of different formats do not compare equal, hence the conversion. The null check keeps
    // a missing resource from matching an empty label.
    return !fallback.isNull() && shown.convertToFormat(fallback.format()) == fallback;
}

void TestProductBackgroundSettingWidget::clickRow(ProductBackgroundSettingWidget *widget, int row)
{
    auto *list = widget->findChild<QListView *>("listView");
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // list view around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestProductBackgroundSettingWidget::listAndCurrent_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("names");
    // An invalid colour marks the rows in which the built-in default must stay.
    QTest::addColumn<QColor>("current");

    QTest::newRow("the current one is shown")
            << entries({{"11", "optionBG", "red"}, {"12", "currentBG", "green"}, {"13", "optionBG", "blue"}})
            << QStringList{"optionBG", "currentBG", "optionBG"} << QColor(Qt::green);
    // Both entries call themselves current; the later one, blue, has to win.
    QTest::newRow("the last of several current ones")
            << entries({{"11", "currentBG", "red"}, {"12", "currentBG", "blue"}})
            << QStringList{"currentBG", "currentBG"} << QColor(Qt::blue);
    QTest::newRow("none current keeps the default")
            << entries({{"11", "optionBG", "red"}}) << QStringList{"optionBG"} << QColor();
    QTest::newRow("no backgrounds") << QByteArray("[]") << QStringList() << QColor();
    // A lone object is not taken as a list of one, even though its name is currentBG.
    QTest::newRow("not a list") << QByteArray(R"({"id":"1","name":"currentBG"})") << QStringList() << QColor();
    QTest::newRow("not JSON") << QByteArray("error") << QStringList() << QColor();
}

void TestProductBackgroundSettingWidget::listAndCurrent()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, names);
    QFETCH(QColor, current);

    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json(answer));
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());
    // value(0) gives an empty request if none was sent, so a missing one shows up as a failed
    // comparison instead of an index out of range.
    const FakeMakerService::Request list = requestsOf("get_card_file_url_with_product_background").value(0);
    QCOMPARE(list.path, QString("/card/index.php"));
    QCOMPARE(list.queryValue("type"), QString("4"));
    QVERIFY(list.cookie().contains("PHPSESSID=sess-bg"));

    QStandardItemModel *model = widget->model();
    // Read without any wait: the list and its pictures must already be loaded when the window is
    // up.
    QCOMPARE(model->rowCount(), names.size());
    for (int row = 0; row < names.size(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // The model keeps its data under three roles: UserRole + 1 holds the encoded picture, + 2
        // the name and + 3 the id.
        QCOMPARE(index.data(Qt::UserRole + 2).toString(), names.at(row));
        // The ids in the data rows count up from 11, so row 2 must have id 13.
        QCOMPARE(index.data(Qt::UserRole + 3).toString(), QString::number(11 + row));
        QImage picture;
        QVERIFY(picture.loadFromData(index.data(Qt::UserRole + 1).toByteArray()));
        QCOMPARE(picture.size(), QSize(60, 40));
    }
    if (current.isValid()) {
        QCOMPARE(labelColour(widget.data()), current);
        // the current background keeps the 3:2 of its picture
        const QPixmap shown = widget->findChild<QLabel *>("backgroundLabel")->pixmap(Qt::ReturnByValue);
        // Fitting 60 x 40 into 100 x 100 makes the width 100 and the height 100 * 40 / 60 = 66.67,
        // cut to 66.
        QCOMPARE(shown.size(), QSize(100, 66));
    } else
        QVERIFY(showsDefault(widget.data()));
    // The current background is shown but is not a pick; selectedId() stays empty until the user
    // chooses something.
    QVERIFY(widget->selectedId().isEmpty());
}

void TestProductBackgroundSettingWidget::listPicturesArePainted()
{
    m_service->onCommand("get_card_file_url_with_product_background",
                         FakeMakerService::json(entries({{"11", "optionBG", "red"}, {"12", "optionBG", "nothing"},
                                                         {"13", "optionBG", "blue"}})));
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());
    auto *list = widget->findChild<QListView *>("listView");
    QCOMPARE(list->model()->rowCount(), 3);
    // Grabs what is really painted, since the model alone would not show whether the delegate
    // draws the pictures.
    const QImage shot = list->viewport()->grab().toImage();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const QRect missing = list->visualRect(list->model()->index(1, 0));
    const QRect third = list->visualRect(list->model()->index(2, 0));
    QCOMPARE(first.size(), QSize(80, 80));
    // the whole 60 x 40 picture in its own shape, as wide as the cell
    QRect drawn;
    // Collects the smallest rectangle around all purely red pixels of the cell. Pixels blended at
    // an edge do not match and are left out.
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left(); x <= first.right(); ++x)
            if (shot.pixelColor(x, y) == QColor(Qt::red))
                drawn |= QRect(x, y, 1, 1);
    // Comes before the ratio on purpose: if no red was found the width is 0 and the test ends
    // here, before the division by the height.
    QCOMPARE(drawn.width(), 80);
    // At a width of 80 the ideal height is 80 / 1.5 = 53.3. The tolerance of 0.05 accepts 52 to 55
    // pixels, which leaves room for rounding but not for a stretched picture.
    QVERIFY2(qAbs(double(drawn.width()) / drawn.height() - 1.5) < 0.05,
             qPrintable(QString("drawn %1x%2").arg(drawn.width()).arg(drawn.height())));
    // The picture must sit in the vertical middle of its square cell, give or take one pixel.
    QVERIFY(qAbs(drawn.center().y() - first.center().y()) <= 1);
    QCOMPARE(shot.pixelColor(third.center()), QColor(Qt::blue));
    // a picture that did not download leaves its cell as the list's background
    QCOMPARE(shot.pixelColor(missing.center()), shot.pixelColor(missing.topLeft() + QPoint(1, 1)));
    QVERIFY(shot.pixelColor(missing.center()) != QColor(Qt::red));
    QVERIFY(shot.pixelColor(missing.center()) != QColor(Qt::blue));
}

void TestProductBackgroundSettingWidget::hangingPictureEndsAtTheTimeout()
{
    // Only the stuck picture meets the short clock, however slow the
    // machine: the list, held, is let go once the clock is short, and the
    // stuck picture, asked for under it, sets the long one back for the next.
    FakeMakerService::Reply hanging;
    // Held as well as hanging: the hold makes whenHeld() fire when the request arrives, and after
    // the release the reply still does not come.
    hanging.held = true;
    hanging.action = FakeMakerService::Reply::Hang;
    m_service->onPath("/pics/stuck.png", hanging);
    FakeMakerService::Reply list =
            FakeMakerService::json(entries({{"11", "currentBG", "stuck"}, {"12", "optionBG", "red"}}));
    list.held = true;
    m_service->onCommand("get_card_file_url_with_product_background", list);
    // Both handlers have to be registered before shownWidget(), because the list and the pictures
    // are requested inside that call.
    m_service->whenHeld("get_card_file_url_with_product_background", this, [this] {
        VNetwork::setCommandTimeout(3000);
        m_service->release("get_card_file_url_with_product_background");
    });
    m_service->whenHeld("/pics/stuck.png", this, [this] {
        VNetwork::setCommandTimeout(30000);
        m_service->release("/pics/stuck.png");
    });
    // the window is made at all: the stuck picture gave up after the time-out
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());
    QStandardItemModel *model = widget->model();
    QCOMPARE(model->rowCount(), 2);
    // The failed picture leaves its row in place with its id and empty data, and the next one is
    // still fetched.
    QVERIFY(model->index(0, 0).data(Qt::UserRole + 1).toByteArray().isEmpty());
    QCOMPARE(model->index(0, 0).data(Qt::UserRole + 3).toString(), QString("11"));
    QVERIFY(!model->index(1, 0).data(Qt::UserRole + 1).toByteArray().isEmpty());
}

void TestProductBackgroundSettingWidget::pickingSendsOnlyOnConfirm()
{
    m_service->onCommand("get_card_file_url_with_product_background",
                         FakeMakerService::json(entries({{"11", "currentBG", "red"}, {"12", "optionBG", "blue"}})));
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());
    QCOMPARE(labelColour(widget.data()), QColor(Qt::red));
    // Taken after the window has loaded, so the list and picture requests are part of the number
    // and do not disturb the comparison.
    const int before = m_service->requestCount();

    clickRow(widget.data(), 1);
    // One click sets both the pick and the preview, while the service still knows nothing of it.
    QCOMPARE(widget->selectedId(), QString("12"));
    QCOMPARE(labelColour(widget.data()), QColor(Qt::blue));
    // a marker through the same endpoint: nothing was sent before it
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("card")));
    QCOMPARE(m_service->requestCount(), before);

    DialogAnswerer answers;
    // The restart message opens within the click on OKBtn, so its answer has to be queued first.
    answers.acceptNext();
    QTest::mouseClick(widget->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("请重启软件来重置背景"));
    const QList<FakeMakerService::Request> picks = requestsOf("update_card_file_name");
    // One request with the id of the picked row; the picture that was current before is not
    // reported separately.
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.first().queryValue("id"), QString("12"));
    QVERIFY(!widget->isVisible());
}

void TestProductBackgroundSettingWidget::uploadStoresThenAddsAndMakesItCurrent()
{
    const QByteArray before = entries({{"11", "currentBG", "red"}});
    // After the add the service names neither picture as current. Green can then appear in the
    // label only because the widget makes its own upload the current one.
    const QByteArray after = entries({{"11", "optionBG", "red"}, {"12", "optionBG", "green"}});
    // Answers the list according to whether an add has arrived, which a fixed reply could not do.
    // Returning false leaves other requests to the replies set elsewhere.
    m_service->onRequest([this, before, after](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "get_card_file_url_with_product_background")
            return false;
        const bool added = !requestsOf("add_card_photo").isEmpty();
        reply = FakeMakerService::json(added ? after : before);
        return true;
    });
    // The body is the id of the new picture; the same 12 has to turn up in the update and in
    // selectedId().
    m_service->onCommand("add_card_photo", FakeMakerService::text("12"));
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());

    const QString picked = VomixTest::TestEnvironment::dataDir() + "/backdrop.png";
    QFile file(picked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray content = VomixTest::encodedPicture(300, 200, Qt::green);
    file.write(content);
    // Closed before the upload, so that the whole picture is on disk when the widget reads it.
    file.close();

    DialogAnswerer answers;
    answers.chooseFileNext(picked);
    QTest::mouseClick(widget->findChild<QPushButton *>("uploadBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);

    QCOMPARE(m_store->keys().size(), 1);
    const QString key = m_store->keys().first();
    // Byte for byte the chosen file: the picture must not be scaled or encoded again on its way to
    // the store.
    QCOMPARE(m_store->object(key), content);
    QVERIFY2(key.startsWith("acme/PRODUCT/"), qPrintable(key));

    const QList<FakeMakerService::Request> all = m_service->requests();
    QStringList commands;
    // Requests for pictures have no command and are skipped, which leaves the order of the service
    // calls: list, add, list again, then make current.
    for (const FakeMakerService::Request &request : all)
        if (!request.command().isEmpty())
            commands << request.command();
    QCOMPARE(commands, (QStringList{"get_card_file_url_with_product_background", "add_card_photo",
                                    "get_card_file_url_with_product_background", "update_card_file_name"}));
    const FakeMakerService::Request add = requestsOf("add_card_photo").first();
    QCOMPARE(add.path, QString("/card/index.php"));
    QCOMPARE(add.queryValue("type"), QString("4"));
    QCOMPARE(add.queryValue("name"), QString("optionBG"));
    // The service has to be told the place where the store keeps the object, so the URL must end
    // in the same key.
    QVERIFY2(add.queryValue("url").endsWith(key), qPrintable(add.queryValue("url")));
    QVERIFY(add.cookie().contains("PHPSESSID=sess-bg"));
    QCOMPARE(requestsOf("update_card_file_name").first().queryValue("id"), QString("12"));

    QCOMPARE(widget->model()->rowCount(), 2);
    QCOMPARE(widget->model()->index(1, 0).data(Qt::UserRole + 3).toString(), QString("12"));
    QCOMPARE(widget->selectedId(), QString("12"));
    QCOMPARE(labelColour(widget.data()), QColor(Qt::green));
    const QList<TipLabel *> tips = widget->findChildren<TipLabel *>();
    // Exactly one tip, so that no failure message stands beside the success.
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first()->text(), QString("上传成功"));
}

void TestProductBackgroundSettingWidget::failedUploadKeepsTheCurrent_data()
{
    QTest::addColumn<bool>("storeDown");

    QTest::newRow("object store unreachable") << true;
    QTest::newRow("add not answered") << false;
}

void TestProductBackgroundSettingWidget::failedUploadKeepsTheCurrent()
{
    QFETCH(bool, storeDown);

    if (storeDown) {
        // Nothing listens on this port, so the connection is refused at once and the test does not
        // have to wait for a time-out.
        const QString nowhere = QString("http://127.0.0.1:%1").arg(FakeMakerService::closedPort());
        VSetting().setValue("oss_endpoint", nowhere);
        VSetting().setValue("oss_picture_host", nowhere);
    }
    FakeMakerService::Reply dropped;
    // The connection ends without an answer: the file is already in the store but the service has
    // not confirmed it.
    dropped.action = FakeMakerService::Reply::Drop;
    m_service->onCommand("add_card_photo", dropped);
    m_service->onCommand("get_card_file_url_with_product_background",
                         FakeMakerService::json(entries({{"11", "currentBG", "red"}, {"12", "optionBG", "blue"}})));
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());

    const QString picked = VomixTest::TestEnvironment::dataDir() + "/backdrop2.png";
    QFile file(picked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(300, 200, Qt::green));
    file.close();

    DialogAnswerer answers;
    answers.chooseFileNext(picked);
    QTest::mouseClick(widget->findChild<QPushButton *>("uploadBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);

    // With the store down the add must not be sent at all, as there is no object to register.
    // Otherwise it is sent and gets no answer.
    QCOMPARE(requestsOf("add_card_photo").isEmpty(), storeDown);
    QVERIFY(requestsOf("update_card_file_name").isEmpty());
    // One list request, the one made on opening: a failed upload must not reload the list.
    QCOMPARE(requestsOf("get_card_file_url_with_product_background").size(), 1);
    QCOMPARE(widget->model()->rowCount(), 2);
    // The new picture must not count as picked, or confirming would send an id the service did not
    // give.
    QVERIFY(widget->selectedId().isEmpty());
    QCOMPARE(labelColour(widget.data()), QColor(Qt::red));
    // Other tips may be there; just the success text is ruled out.
    for (const TipLabel *tip : widget->findChildren<TipLabel *>())
        QVERIFY(tip->text() != "上传成功");
}

void TestProductBackgroundSettingWidget::cancelledChooserChangesNothing()
{
    m_service->onCommand("get_card_file_url_with_product_background",
                         FakeMakerService::json(entries({{"11", "currentBG", "red"}})));
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());
    const int before = m_service->requestCount();
    DialogAnswerer answers;
    // Dismisses the file chooser as a user would by cancelling it.
    answers.rejectNext();
    QTest::mouseClick(widget->findChild<QPushButton *>("uploadBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    // A request set off by mistake would arrive before this marker and raise the count.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("card")));
    QCOMPARE(m_service->requestCount(), before);
    QCOMPARE(widget->model()->rowCount(), 1);
    QCOMPARE(labelColour(widget.data()), QColor(Qt::red));
}

void TestProductBackgroundSettingWidget::closedWhileUploading_data()
{
    QTest::addColumn<bool>("byOpener");
    QTest::newRow("closed by its opener") << true;
    QTest::newRow("取消 clicked") << false;
}

// The window waits for the server while the add is sent. Closed meanwhile
// by its opener (which lets it go when it closes) it does no more once the
// answer comes; a click on 取消 meanwhile goes nowhere, and the add ends as
// always.
void TestProductBackgroundSettingWidget::closedWhileUploading()
{
    QFETCH(bool, byOpener);
    m_service->onCommand("get_card_file_url_with_product_background",
                         FakeMakerService::json(entries({{"11", "currentBG", "red"}})));
    FakeMakerService::Reply held = FakeMakerService::text("12");
    held.held = true;
    m_service->onCommand("add_card_photo", held);
    // A guarded pointer, because in one of the two rows the widget deletes itself and the test has
    // to notice it.
    QPointer<ProductBackgroundSettingWidget> widget(shownWidget());
    widget->setAttribute(Qt::WA_DeleteOnClose);

    const QString picked = VomixTest::TestEnvironment::dataDir() + "/backdrop3.png";
    QFile file(picked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(300, 200, Qt::green));
    file.close();

    // once the add waits at the service: the close or the click, then the answer
    m_service->whenHeld("cmd=add_card_photo", this, [this, widget, byOpener] {
        if (widget && byOpener)
            widget->close();
        else if (widget)
            QTest::mouseClick(widget->findChild<QPushButton *>("cancelBtn"), Qt::LeftButton);
        // Released after the close or the click, so the answer meets a window that has already
        // been told to go.
        m_service->releaseAll();
    });
    DialogAnswerer answers;
    answers.chooseFileNext(picked);
    QTest::mouseClick(widget->findChild<QPushButton *>("uploadBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(requestsOf("add_card_photo").size(), 1);
    if (byOpener) {
        // Deletion on close goes through deleteLater(), so the event loop may have to turn before
        // the pointer is null.
        QTRY_VERIFY(widget.isNull());
        // Gives a belated reload or update time to reach the service before the two checks that
        // there was none.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("card")));
        QCOMPARE(requestsOf("get_card_file_url_with_product_background").size(), 1);
        QVERIFY(requestsOf("update_card_file_name").isEmpty());
        return;
    }
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("card")));
    QVERIFY(!widget.isNull());
    QVERIFY(widget->isVisible());
    // The second list request and the one update show that the upload ran to its normal end in
    // spite of the click.
    QCOMPARE(requestsOf("get_card_file_url_with_product_background").size(), 2);
    QCOMPARE(requestsOf("update_card_file_name").size(), 1);
    // No scoped pointer owns the widget here, and in this row it was not closed, so it is deleted
    // by hand.
    delete widget;
}

void TestProductBackgroundSettingWidget::clearAsksFirst_data()
{
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QByteArray>("answer"); // empty: no answer before the time-out
    QTest::addColumn<bool>("cleared");
    QTest::newRow("yes clears") << true << QByteArray("yes") << true;
    QTest::newRow("refused keeps") << true << QByteArray("no") << false;
    QTest::newRow("time-out keeps") << true << QByteArray() << false;
    // The service would agree to the clear, so the list stays full just because the question was
    // declined and nothing was sent.
    QTest::newRow("no keeps") << false << QByteArray("yes") << false;
}

void TestProductBackgroundSettingWidget::clearAsksFirst()
{
    QFETCH(bool, agree);
    QFETCH(QByteArray, answer);
    QFETCH(bool, cleared);

    m_service->onCommand("get_card_file_url_with_product_background",
                         FakeMakerService::json(entries({{"11", "currentBG", "red"}, {"12", "optionBG", "blue"}})));
    FakeMakerService::Reply clearReply = FakeMakerService::text(answer);
    // An empty byte array in the data row stands for silence, not for an empty answer.
    if (answer.isEmpty())
        clearReply.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("clear_card_photo", clearReply);
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());
    // Picks row 1, which is blue, so that a kept pick differs from the red current background.
    clickRow(widget.data(), 1);
    // only the silent clear meets the short clock: the window's own reads
    // are waited for however slow the machine
    if (answer.isEmpty())
        VNetwork::setCommandTimeout(3000);

    DialogAnswerer answers;
    QStringList asked;
    // The labels are read inside the callback, while the dialog still exists; afterwards it is
    // closed the way the row asks for.
    answers.answerNext([&asked, agree](QWidget *dialog) {
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            asked << label->text();
        if (agree)
            qobject_cast<QDialog *>(dialog)->accept();
        else
            qobject_cast<QDialog *>(dialog)->reject();
    });
    QTest::mouseClick(widget->findChild<QPushButton *>("clearBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    // the title bar writes its title in white
    QVERIFY2(asked.contains("<font color= white>提示</font>"), qPrintable(asked.join('|')));
    QVERIFY(asked.contains("当前背景也会被清空\n是否确定进行清空操作"));

    QCOMPARE(requestsOf("clear_card_photo").size(), agree ? 1 : 0);
    // Rows are removed after the service has said yes. On a refusal or a time-out both stay, and
    // so does the blue preview.
    QCOMPARE(widget->model()->rowCount(), cleared ? 0 : 2);
    if (cleared)
        QVERIFY(showsDefault(widget.data()));
    else
        QCOMPARE(labelColour(widget.data()), QColor(Qt::blue));
    QStringList tips;
    for (const TipLabel *tip : widget->findChildren<TipLabel *>())
        tips << tip->text();
    // Declining is no failure, so it leaves no tip, while the other rows show exactly one.
    if (!agree)
        QCOMPARE(tips, QStringList());
    else
        QCOMPARE(tips, QStringList{cleared ? "删除成功" : "删除失败"});

    // the picked id is still what 确定 sends
    VNetwork::setCommandTimeout(30000);
    answers.acceptNext();
    QTest::mouseClick(widget->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(requestsOf("update_card_file_name").size(), 1);
    // Holds for all four data rows, including the one where the clear succeeded and the list is
    // empty.
    QCOMPARE(requestsOf("update_card_file_name").first().queryValue("id"), QString("12"));
}

void TestProductBackgroundSettingWidget::refusedPickKeepsTheWindow_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: no answer before the time-out
    QTest::newRow("no") << QByteArray("no");
    // An answer that is neither yes nor no has to be treated as a refusal as well.
    QTest::newRow("error page") << QByteArray("<b>error</b>");
    QTest::newRow("time-out") << QByteArray();
}

// The server did not take the picked picture: no restart message, the
// window stays open with its pick, and 确定 may be pressed again.
void TestProductBackgroundSettingWidget::refusedPickKeepsTheWindow()
{
    QFETCH(QByteArray, answer);
    m_service->onCommand("get_card_file_url_with_product_background",
                         FakeMakerService::json(entries({{"11", "currentBG", "red"}, {"12", "optionBG", "blue"}})));
    FakeMakerService::Reply refused = FakeMakerService::text(answer);
    if (answer.isEmpty())
        refused.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("update_card_file_name", refused);
    QScopedPointer<ProductBackgroundSettingWidget> widget(shownWidget());
    clickRow(widget.data(), 1);
    // only the silent save meets the short clock: the window's own reads
    // are waited for however slow the machine
    if (answer.isEmpty())
        VNetwork::setCommandTimeout(3000);

    // ready for the restart message, which must not come yet
    DialogAnswerer answers;
    // Queued once and needed once: the refused click must leave it unused, which pending() at 1
    // shows, and the second click then takes it.
    answers.acceptNext();
    QTest::mouseClick(widget->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    QCOMPARE(requestsOf("update_card_file_name").size(), 1);
    const QList<TipLabel *> tips = widget->findChildren<TipLabel *>();
    // The failure is told in a tip inside the window rather than in a dialog, which would have
    // used up the queued answer.
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first()->text(), QString("设置失败"));
    QCOMPARE(answers.pending(), 1);
    QVERIFY(widget->isVisible());
    // Pick, list and preview stay as they were, so a second press can send the same id without a
    // new choice.
    QCOMPARE(widget->selectedId(), QString("12"));
    QCOMPARE(widget->model()->rowCount(), 2);
    QCOMPARE(labelColour(widget.data()), QColor(Qt::blue));

    // accepted the second time: the restart message, then the window goes
    VNetwork::setCommandTimeout(30000);
    // Replaces the refusal for the same command, so the next press is accepted.
    m_service->onCommand("update_card_file_name", FakeMakerService::yes());
    QTest::mouseClick(widget->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("请重启软件来重置背景"));
    // One refused and one accepted request: each press sends exactly one, without a retry in
    // between.
    QCOMPARE(requestsOf("update_card_file_name").size(), 2);
    QVERIFY(!widget->isVisible());
}

VOMIX_TEST_MAIN(TestProductBackgroundSettingWidget)
#include "tst_productbackgroundsettingwidget.moc"
