#ifndef CONSUMERORDERFIXTURE_H
#define CONSUMERORDERFIXTURE_H

// The customers' order pages (sales and measuring, list and editor) against
// the fake order service, and the cases the two kinds of page pass through
// the same code: each test gives its page, its commands and its rows.

#include "fakemakerservice.h"
#include "ordermessagebox.h"
#include "orderthreadhelper.h"
#include "paginationtool.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <functional>

namespace ConsumerOrderFixture {

using VomixTest::FakeMakerService;

inline QByteArray json(const QVariant &value)
{
    bool ok = true;
    return serialize(value, ok);
}

// The "data" form value of a request, read back.
inline QVariantMap dataOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return parse(request.formValue(QStringLiteral("data")), ok).toMap();
}

inline FakeMakerService::Reply held(FakeMakerService::Reply reply)
{
    reply.held = true;
    return reply;
}

inline FakeMakerService::Reply dropped()
{
    FakeMakerService::Reply reply;
    reply.action = FakeMakerService::Reply::Drop;
    return reply;
}

// What a save that was not kept gets back: the service's refusal ("no"),
// the web server's error page ("error page") or no answer ("dropped"); with
// the service stopped ("stopped") nothing reaches it at all.
inline FakeMakerService::Reply failedReply(const QString &kind)
{
    if (kind == QLatin1String("no"))
        return FakeMakerService::text("no");
    if (kind == QLatin1String("error page"))
        return FakeMakerService::text("<html><head><title>500 Internal Server Error</title></head>"
                                      "<body><h1>Internal Server Error</h1></body></html>",
                                      500);
    return dropped();
}

// The rows of a save's failures: how it fails and the reason told after
// what failed.
inline void addFailureRows(const char *prefix, const QString &button, const QString &command, const QString &failed)
{
    const QList<QPair<QString, QString>> kinds{
            {QStringLiteral("no"), QStringLiteral("服务器拒绝了请求")},
            {QStringLiteral("error page"), QStringLiteral("服务器出错（500）")},
            {QStringLiteral("dropped"), QStringLiteral("连接中断")},
            {QStringLiteral("stopped"), QStringLiteral("连接被拒绝")}};
    for (const auto &kind : kinds)
        QTest::addRow("%s, %s", prefix, qPrintable(kind.first))
                << button << command << kind.first << failed + kind.second;
}

// The deposit typed into the field and what goes out for it: the amount's
// exact text, or, when `refused`, a warning and nothing.
inline void addDepositRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("refused");
    QTest::newRow("99.95") << "99.95" << "99.95" << false;
    QTest::newRow("1234567.80") << "1234567.80" << "1234567.8" << false;
    QTest::newRow("ten million and a cent") << "10000000.01" << "10000000.01" << false;
    QTest::newRow("spaces around") << " 1200 " << "1200" << false;
    QTest::newRow("zero") << "0" << "0" << false;
    QTest::newRow("none") << "" << "" << false;
    QTest::newRow("abc") << "abc" << QString() << true;
    QTest::newRow("-500") << "-500" << QString() << true;
    QTest::newRow("1,200元") << "1,200元" << QString() << true;
    QTest::newRow("1,234,567.80") << "1,234,567.80" << QString() << true;
}

// The stored deposit as a reply holds it and as the field shows it.
inline void addStoredDepositRows()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a number with a point") << QVariant(2500000.0) << "2500000";
    QTest::newRow("a number with cents") << QVariant(1234567.85) << "1234567.85";
    QTest::newRow("text") << QVariant("99.95") << "99.95";
    QTest::newRow("text with a trailing zero") << QVariant("99.950") << "99.95";
    QTest::newRow("no amount stays to be put right") << QVariant("1,200元") << "1,200元";
    QTest::newRow("null") << QVariant() << "";
}

// Key presses carrying `text`, one character each, as typed (also
// characters the key table has no key for).
inline void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

inline Fendal::VNetwork *orderNetwork()
{
    return Fendal::VNetwork::getInstance(QStringLiteral("consumerorder"));
}

// The order service and the picture server, and the signed-in user 77.
inline FakeMakerService *startService(QObject *owner)
{
    auto *service = new FakeMakerService(owner);
    Fendal::VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("s52"));
    Fendal::VSetting().setValue(QStringLiteral("uid"), QStringLiteral("77"));
    orderNetwork()->setServerUrl(service->url(QStringLiteral("/consumer.php?")));
    Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
            ->setServerUrl(service->url(QStringLiteral("/vomix/index.php?r=x")));
    return service;
}

// A fresh service for the next case; editors also start without cached pictures.
inline void resetService(FakeMakerService *service)
{
    service->clearReplies();
    service->clearRequests();
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

inline bool showPage(QWidget *page)
{
    page->resize(1900, 1000);
    page->show();
    return QTest::qWaitForWindowExposed(page);
}

inline QList<OrderMessageBox *> visibleMessageBoxes()
{
    QList<OrderMessageBox *> boxes;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *box = qobject_cast<OrderMessageBox *>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Deletes the page and the warnings it left; no request stays open.
inline void closePage(QWidget *page, FakeMakerService *service)
{
    delete page;
    QList<QPointer<QWidget>> boxes;
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<OrderMessageBox *>(widget))
            boxes << widget;
    for (const QPointer<QWidget> &box : boxes)
        delete box.data();
    service->releaseAll();
    QTRY_COMPARE(service->openRequests(), 0);
}

// A list page of customers' orders: its count and page commands, its rows
// ("客户<id>" in the first column), how the test loads it and again with
// another filter, and what a load adds to the user and the paging it sends.
template <class Page>
struct ListCases
{
    FakeMakerService *service;
    Page *page;
    QString countCommand;
    QString pageCommand;
    std::function<QVariantMap(int id)> order;
    std::function<void()> load;
    std::function<void()> reload;
    QVariantMap filter;

    // as the pager reports a page
    void askPage(int pageIndex)
    {
        QVERIFY(QMetaObject::invokeMethod(page, "onPageChanged", Q_ARG(int, pageIndex), Q_ARG(int, 0), Q_ARG(int, 0)));
    }

    void showOrders(const QVariantList &orders)
    {
        service->onCommand(countCommand, FakeMakerService::text(QByteArray::number(orders.size())));
        service->onCommand(pageCommand, FakeMakerService::json(json(orders)));
        load();
        QTRY_COMPARE(page->table()->model()->rowCount(), orders.size());
    }

    QVariantMap countData() const
    {
        QVariantMap data = filter;
        data.insert(QStringLiteral("uid"), QStringLiteral("77"));
        return data;
    }

    QVariantMap pageData(int pageIndex) const
    {
        QVariantMap data = countData();
        data.insert(QStringLiteral("pagesize"), 7);
        data.insert(QStringLiteral("pageno"), pageIndex);
        return data;
    }

    QString firstName(int row) const
    {
        return page->table()->itemModel()->index(row, 0).data().toString();
    }

    void countThenFirstPage()
    {
        service->onCommand(countCommand, held(FakeMakerService::text("15")));
        service->onCommand(pageCommand, held(FakeMakerService::json(json(QVariantList{order(1), order(2)}))));

        load();
        QVERIFY(service->waitForHeld(1));
        const FakeMakerService::Request first = service->heldRequests().first();
        QCOMPARE(first.command(), countCommand);
        QCOMPARE(first.cookie(), QByteArray("PHPSESSID=s52"));
        QCOMPARE(dataOf(first), countData());
        QVERIFY(service->releaseAt(0));

        QVERIFY(service->waitForHeld(1));
        const FakeMakerService::Request second = service->heldRequests().first();
        QCOMPARE(second.command(), pageCommand);
        const QString raw = second.formValue(QStringLiteral("data"));
        QCOMPARE(dataOf(second), pageData(1));
        // numbers, not texts
        QVERIFY2(raw.contains(QRegularExpression("\"pageno\"\\s*:\\s*1\\b"))
                         && raw.contains(QRegularExpression("\"pagesize\"\\s*:\\s*7\\b")),
                 qPrintable(raw));
        QCOMPARE(page->pager()->pageCount(), 3);
        QCOMPARE(page->currentPage(), 1);
        QVERIFY(service->releaseAt(0));
        QTRY_COMPARE(page->table()->model()->rowCount(), 2);
        QCOMPARE(service->requestCount(), 2);
    }

    void refreshAsksTheShownPageAgain()
    {
        // before any page there is nothing to ask for
        page->refreshCurrentPage();
        QVERIFY(service->roundTrip(orderNetwork()));
        QCOMPARE(service->requestCount(), 0);

        service->onCommand(countCommand, FakeMakerService::text("30"));
        service->onCommand(pageCommand, FakeMakerService::json(json(QVariantList{order(1)})));
        load();
        QTRY_COMPARE(page->table()->model()->rowCount(), 1);
        askPage(3);
        QTRY_COMPARE(service->requestCount(), 3);
        service->clearRequests();
        page->refreshCurrentPage();
        QVERIFY(service->waitForRequests(1));
        QCOMPARE(dataOf(service->lastRequest()), pageData(3));
        QCOMPARE(page->currentPage(), 3);
    }

    // Any cell of a row hands on the row's whole record.
    template <class Signal>
    void doubleClickEmitsTheWholeRecord(Signal opened, const QVariantList &orders, int row, int column)
    {
        showOrders(orders);
        QSignalSpy spy(page, opened);
        auto *table = page->table();
        const QModelIndex cell = table->model()->index(row, column);
        table->scrollTo(cell);
        const QPoint centre = table->visualRect(cell).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toMap(), orders.at(row).toMap());
    }

    void countOfNothingKeepsTheRows()
    {
        showOrders({order(1), order(2)});
        service->clearRequests();
        service->onCommand(countCommand, held(FakeMakerService::text("0")));
        load();
        QVERIFY(service->waitForHeld(1));
        QVERIFY(service->releaseAndWaitHandled(countCommand, orderNetwork()));
        QVERIFY(service->roundTrip(orderNetwork()));
        QCOMPARE(service->requestCount(), 1);
        QCOMPARE(page->pager()->pageCount(), 0);
        QCOMPARE(page->table()->model()->rowCount(), 2);
    }

    // Pages answered out of order: the page asked for last is the one shown.
    void onlyTheLastPageAskedFills()
    {
        showOrders({order(1)});
        const QString command = pageCommand;
        const auto make = order;
        service->onRequest([command, make](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (request.command() != command)
                return false;
            const int pageIndex = dataOf(request).value(QStringLiteral("pageno")).toInt();
            reply = held(FakeMakerService::json(
                    json(QVariantList{make(pageIndex * 10), make(pageIndex * 10 + 1)}.mid(0, pageIndex - 1))));
            return true;
        });
        askPage(2);
        QVERIFY(service->waitForHeld(1));
        askPage(3);
        QVERIFY(service->waitForHeld(2));
        QCOMPARE(dataOf(service->heldRequests().at(1)), pageData(3));
        QVERIFY(service->releaseAt(1));
        QTRY_COMPARE(page->table()->model()->rowCount(), 2);
        QCOMPARE(firstName(0), QString("客户30"));

        // page 2 answers late and changes nothing
        QVERIFY(service->releaseAndWaitHandled("cmd=" + pageCommand, orderNetwork()));
        QCOMPARE(page->table()->model()->rowCount(), 2);
        QCOMPARE(firstName(0), QString("客户30"));
        QCOMPARE(page->currentPage(), 3);
    }

    // A count and a page on their way together: each answer is read as what
    // it answers, whichever comes first.
    void countAndPageKeepTheirOwnAnswers()
    {
        showOrders({order(1), order(2)});
        QCOMPARE(page->pager()->pageCount(), 1);
        service->onCommand(countCommand, held(FakeMakerService::text("15")));
        service->onCommand(pageCommand, held(FakeMakerService::json(json(QVariantList{order(5)}))));

        load();
        QVERIFY(service->waitForHeld(1));
        askPage(1);
        QVERIFY(service->waitForHeld(2));
        QVERIFY(service->releaseAt(1));
        QTRY_COMPARE(page->table()->model()->rowCount(), 1);

        QVERIFY(service->releaseAndWaitHandled("cmd=" + countCommand, orderNetwork()));
        QCOMPARE(page->pager()->pageCount(), 3);
        QCOMPARE(page->table()->model()->rowCount(), 1);
        QCOMPARE(firstName(0), QString("客户5"));
        // the new pager asks for its first page
        QVERIFY(service->waitForHeld(1));
        QCOMPARE(dataOf(service->heldRequests().first()).value("pageno").toInt(), 1);
    }

    // A page of the load before, answered after the next load began, is not
    // shown.
    void pageOfTheLoadBeforeStaysOut()
    {
        service->onCommand(countCommand, FakeMakerService::text("2"));
        service->onCommand(pageCommand, held(FakeMakerService::json(json(QVariantList{order(1), order(2)}))));
        load();
        QVERIFY(service->waitForHeld(1));
        service->onCommand(countCommand, held(FakeMakerService::text("0")));
        reload();
        QVERIFY(service->waitForHeld(2));
        QVERIFY(service->releaseAndWaitHandled("cmd=" + pageCommand, orderNetwork()));
        QCOMPARE(page->table()->model()->rowCount(), 0);
        QCOMPARE(page->pager()->pageCount(), 1); // and it was read as no count either
        QVERIFY(service->releaseAndWaitHandled("cmd=" + countCommand, orderNetwork()));
        QCOMPARE(page->table()->model()->rowCount(), 0);
        QCOMPARE(page->pager()->pageCount(), 0);
    }
};

// An editor of one customer's order: how the test loads an order into it.
template <class Editor>
struct EditCases
{
    FakeMakerService *service;
    Editor *editor;
    std::function<void(const QVariantMap &order)> load;

    QPushButton *button(const QString &name) const
    {
        return editor->template findChild<QPushButton *>(name);
    }

    // The customer's name or phone missing: a warning, and nothing is sent.
    void missingCustomerWarnsAndSendsNothing(const QVariantMap &order, const QString &pressed)
    {
        load(order);
        QTest::mouseClick(button(pressed), Qt::LeftButton);
        const QList<OrderMessageBox *> boxes = visibleMessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->titleLabel()->text(), QString("警告"));
        QCOMPARE(boxes.first()->textLabel()->text(), QString("客户,电话不为空"));
        QVERIFY(service->roundTrip(orderNetwork()));
        int sent = 0;
        for (const FakeMakerService::Request &request : service->requests())
            sent += request.path == QLatin1String("/consumer.php") ? 1 : 0;
        QCOMPARE(sent, 0);
    }

    // The stored deposit shows as the amount it is; text that is no amount
    // shows as it was kept.
    void storedDepositShowsItsAmount(QVariantMap order, const QVariant &stored, const QString &shown)
    {
        order.insert(QStringLiteral("down_payment"), stored);
        load(order);
        QCOMPARE(editor->template findChild<QLineEdit *>(QStringLiteral("depositEdit"))->text(), shown);
    }

    // The deposit typed (addDepositRows) goes out as the exact amount it
    // reads; text that is no amount, or one below zero, gets a warning and
    // nothing is sent.
    void depositIsReadAsAnAmount(const QVariantMap &order, const QString &pressed, const QString &command,
                                 const QString &typed, const QString &sent, bool refused)
    {
        load(order);
        service->clearRequests();
        service->onCommand(command, FakeMakerService::yes());
        auto *deposit = editor->template findChild<QLineEdit *>(QStringLiteral("depositEdit"));
        deposit->setFocus();
        deposit->selectAll();
        QTest::keyClick(deposit, Qt::Key_Delete);
        typeKeys(deposit, typed);
        QCOMPARE(deposit->text(), typed);
        QTest::mouseClick(button(pressed), Qt::LeftButton);
        if (refused) {
            const QList<OrderMessageBox *> boxes = visibleMessageBoxes();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first()->titleLabel()->text(), QString("警告"));
            QCOMPARE(boxes.first()->textLabel()->text(), QString("请输入正确的定金金额！"));
            QVERIFY(service->roundTrip(orderNetwork()));
            int sentCount = 0;
            for (const FakeMakerService::Request &request : service->requests())
                sentCount += request.path == QLatin1String("/consumer.php") ? 1 : 0;
            QCOMPARE(sentCount, 0);
            QVERIFY(button(pressed)->isEnabled());
            // read, and put away for the next press
            boxes.first()->close();
            QTRY_VERIFY(visibleMessageBoxes().isEmpty());
            return;
        }
        QVERIFY(FakeMakerService::waitForHandledReply(orderNetwork(), command));
        const QVariantMap data = dataOf(service->lastRequest(command));
        QVERIFY(data.contains(QStringLiteral("down_payment")));
        QCOMPARE(data.value(QStringLiteral("down_payment")).toString(), sent);
        QVERIFY(visibleMessageBoxes().isEmpty());
    }

    // A refusal, an error page or a dropped answer (failedReply) is no
    // success: the `quiet` signals stay so and no toast shows; the failure
    // is told, and the button sends again.
    void failedReplyIsNoSuccess(const QVariantMap &order, const QString &pressed, const QString &command,
                                const QString &failure, const QString &told, const QList<QSignalSpy *> &quiet)
    {
        load(order);
        service->onCommand(command, failedReply(failure));
        const QString serviceUrl = service->url(QStringLiteral("/consumer.php?"));
        auto restart = qScopeGuard([serviceUrl] { orderNetwork()->setServerUrl(serviceUrl); });
        if (failure == QLatin1String("stopped"))
            orderNetwork()->setServerUrl(
                    QStringLiteral("http://127.0.0.1:%1/consumer.php?").arg(FakeMakerService::closedPort()));
        QPushButton *control = button(pressed);
        // the reply cannot end before the event loop runs again
        QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY(FakeMakerService::waitForHandledReply(orderNetwork(), command));
        orderNetwork()->setServerUrl(serviceUrl);
        for (QSignalSpy *spy : quiet)
            QCOMPARE(spy->size(), 0);
        QVERIFY(!editor->toast() || !editor->toast()->isVisible());
        const QList<OrderMessageBox *> boxes = visibleMessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->titleLabel()->text(), QString("提示"));
        QCOMPARE(boxes.first()->textLabel()->text(), told);
        QTRY_VERIFY(control->isEnabled());
        service->clearRequests();
        service->onCommand(command, FakeMakerService::yes());
        QTest::mouseClick(control, Qt::LeftButton);
        QTRY_COMPARE(service->requestCount(command), 1);
    }

    // A second press while the answer is held sends nothing; the answer
    // (reaching `done`) gives the button back.
    void secondPressWhileHeldSendsNothing(const QVariantMap &order, const QString &pressed, const QString &command,
                                          QSignalSpy &done)
    {
        load(order);
        service->clearRequests();
        service->onCommand(command, held(FakeMakerService::yes()));
        QPushButton *control = button(pressed);
        QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY(service->waitForHeld(1));
        QVERIFY(!control->isEnabled());
        QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY(service->roundTrip(orderNetwork()));
        QCOMPARE(service->requestCount(command), 1);
        QVERIFY(service->releaseAt(0));
        QVERIFY(done.wait());
        QTRY_VERIFY(control->isEnabled());
        QCOMPARE(done.size(), 1);
    }

    // Every saved answer shows the same toast again.
    void saveShowsTheToastEachTime(const QVariantMap &order, const QString &pressed, QSignalSpy &saved,
                                   const QString &text)
    {
        load(order);
        QTest::mouseClick(button(pressed), Qt::LeftButton);
        QVERIFY(saved.wait());
        TipLabel *toast = editor->toast();
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->text(), text);
        toast->hide();
        QTest::mouseClick(button(pressed), Qt::LeftButton);
        QVERIFY(saved.wait());
        QCOMPARE(editor->toast(), toast);
        QVERIFY(toast->isVisible());
    }

    // Pictures still queued for the order shown before stay out of the
    // rows of the order shown now, which get their own. `orderOf` makes an
    // order with id `id` of lines with pictures "pic/<prefix><row>.png";
    // the lines of both orders have the same ids, so only the order tells
    // the pictures apart.
    void picturesOfAnEarlierOrderStayWithIt(const std::function<QVariantMap(int id, const QString &prefix)> &orderOf)
    {
        service->onPath("/vomix/pic/b", held(FakeMakerService::text(VomixTest::encodedPicture(8, 8, Qt::red))));
        OrderThreadHelper *thread = editor->pictureThread();
        load(orderOf(41, "a"));
        // waiting without an event loop leaves the first order's pictures queued
        QVERIFY(thread->wait(20000));

        const QVariantMap next = orderOf(42, "b");
        const int rows = next.value("custom_orders").toList().size();
        QSignalSpy finished(thread, &QThread::finished);
        load(next);
        QVERIFY(service->waitForHeld(1));
        QCoreApplication::processEvents();
        QAbstractItemModel *model = editor->table()->model();
        QCOMPARE(model->rowCount(), rows);
        for (int row = 0; row < rows; ++row)
            QCOMPARE(model->index(row, 0).data(Qt::UserRole + 2).toString(), QString("pic/b%1.png").arg(row));

        for (int row = 0; row < rows; ++row) {
            QVERIFY(service->waitForHeld(1));
            QVERIFY(service->releaseAt(0));
        }
        // the worker may end before the wait starts, so count rather than wait
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 20000);
        for (int row = 0; row < rows; ++row)
            QTRY_COMPARE(model->index(row, 0).data(Qt::UserRole + 2).toString(),
                         PhotoManager::cachePathForUrl(QString("pic/b%1.png").arg(row)));
    }
};

} // namespace ConsumerOrderFixture

#endif // CONSUMERORDERFIXTURE_H
