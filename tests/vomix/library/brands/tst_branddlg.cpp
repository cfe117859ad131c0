/*
 * Drives BrandDlg against a fake service and compares three sides of each action: the widgets, the
 * requests that arrived and the values left in VSetting. The settings and the service are shared
 * by the whole run, so init resets both before a test builds its own dialog and openOn waits for
 * its records. Modal boxes are answered by helpers queued before the click that opens them,
 * because that click returns after the box has closed. Where a test expects that nothing was sent,
 * it first makes a round trip on the same connection, so that a late request would have been
 * counted.
 */
#include "testmain.h"

#include "branddlg.h"
#include "button.h"
#include "catelog.h"
#include "confirmanswerer.h"
#include "dashlabel.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "setlogodlgutil.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

namespace {

// 甲 is the default brand with a sign-in logo text and a green main
// background, centred (4); 乙 has no records at all.
const QByteArray kRecords = QStringLiteral(R"([
  {"brand":"甲","type":"0","id":"11","file_url":"''","logo_txt":"甲","is_display":"1","display_state":"0","is_default":"1"},
  {"brand":"甲","type":"3","id":"14","file_url":"brand/green.png","logo_txt":"","is_display":"1","display_state":"4","is_default":"1"}
])").toUtf8();

// init writes "before" under these keys ahead of each test. A key that still reads "before" was
// not touched, while an empty one was cleared on purpose, and the tests rely on that difference.
const char *const kSettingKeys[] = {"loginLogo", "loginLogoFileUrl", "loginImage", "loginState",
                                    "mainLogo", "mainLogoFileUrl", "mainImage", "mainImageFileUrl", "mainState"};

} // namespace

// The older brand dialog: what it shows of the records, the text logo, the
// default switch, renaming and deleting, and refused record inserts.
class TestBrandDlg : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init. The connections are named objects fetched through
    // getInstance, so the addresses set here hold for the dialogs that the tests create later.
    void initTestCase()
    {
        // A session and a user id are stored before any dialog exists.
        VSetting settings;
        settings.setValue(QStringLiteral("session_id"), QStringLiteral("bd2"));
        settings.setValue(QStringLiteral("id"), QStringLiteral("9"));
        // Each connection gets a path of its own on the one fake service, for example
        // "/card/index.php?" for card.
        for (const char *name : {"card", "defalut", "friend-dolmu"})
            VNetwork::getInstance(QString::fromLatin1(name))
                    ->setServerUrl(m_service.url(QStringLiteral("/%1/index.php?").arg(QLatin1String(name))));
        // the green background is in the picture cache already
        const QString cached = PhotoManager::cachePathForUrl(QStringLiteral("brand/green.png"));
        // QFile::open creates no folders, so the cache folder has to exist before the file is
        // opened.
        QDir().mkpath(QFileInfo(cached).absolutePath());
        QFile out(cached);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The size matters to recordsOfTheFirstBrandShow, which samples pixels at distances worked
        // out from 60 by 40. The file is flushed and closed when `out` leaves the function.
        out.write(VomixTest::encodedPicture(60, 40, Qt::green));
    }

    // Qt Test calls this before each test function and again before each data row, so a row can't
    // inherit replies, counted requests or settings from the one before.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.setDefaultReply(FakeMakerService::yes());
        // Has to follow clearReplies. The default reply is a plain yes, so the record load needs
        // this reply of its own to get JSON.
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::json(kRecords));
        VSetting settings;
        settings.setValue(QStringLiteral("brand"), QStringLiteral("甲,乙"));
        settings.setValue(QStringLiteral("isOffLine"), false);
        // Emptied so that finding the records under logoInfo later proves that the load of this
        // very test stored them.
        settings.setValue(QStringLiteral("logoInfo"), QString());
        for (const char *key : kSettingKeys)
            settings.setValue(QString::fromLatin1(key), QStringLiteral("before"));
    }

    // Follows one dialog through three states: the default brand with its records, the same brand
    // given an empty record list, and a brand that has none. Their order matters, since the last
    // step checks that what the first one loaded is gone.
    void recordsOfTheFirstBrandShow()
    {
        BrandDlg dialog;
        openOn(dialog, QStringLiteral("甲"));
        QCOMPARE(dialog.brandList()->currentName(), QStringLiteral("甲"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblBrand"))->text(), QStringLiteral("甲"));
        // The button tells the state: 默认显示 on the default brand, 设为默认 on a brand that could become
        // it.
        QCOMPARE(defaultButton(dialog)->text(), QStringLiteral("默认显示"));
        // The answer is kept as the text that arrived, not parsed and written anew, so even the
        // white space of kRecords has to match.
        QCOMPARE(VSetting().text(QStringLiteral("logoInfo")), QString::fromUtf8(kRecords));
        auto *login = dialog.findChild<DashLabel *>(QStringLiteral("loginPreview"));
        auto *main = dialog.findChild<DashLabel *>(QStringLiteral("mainPreview"));
        QCOMPARE(login->logoLabel()->text(), QStringLiteral("甲"));
        // the background at half its width, centred: green in the middle, black around
        const QImage shown = main->grab().toImage();
        // At half size the 60 by 40 picture covers 30 by 20, that is 15 pixels to each side of the
        // centre and 10 up and down. The centre moved 5 down is therefore still green, and 20 to
        // the right is already outside.
        QCOMPARE(shown.pixelColor(main->width() / 2, main->height() / 2 + 5), QColor(Qt::green));
        QCOMPARE(shown.pixelColor(main->width() / 2 + 20, main->height() / 2 + 5), QColor(Qt::black));

        // brand information without the shown brand keeps its records
        dialog.showBrand(QStringLiteral("甲"), QStringLiteral("[]"));
        // Records are keyed by their type as a string, and each value is a map of the record's
        // fields. Type 3 is the main background, whose id in kRecords is 14.
        QCOMPARE(dialog.records().value(QStringLiteral("3")).toMap().value(QStringLiteral("id")).toString(),
                 QStringLiteral("14"));
        QVERIFY(!main->overlayLabel()->pixmap(Qt::ReturnByValue).isNull());

        // a brand without records: the built-in pictures, and none of the
        // first brand's records to act on
        auto *loads = dialog.findChild<SetLogoDlgUtil *>();
        // The spy is made before the click, so the load that the click starts can't finish unseen.
        QSignalSpy loaded(loads, &SetLogoDlgUtil::sLoadDone);
        // The list follows the order of the brand setting "甲,乙", so position 1 is 乙.
        Button *second = dialog.brandList()->allItems().at(1);
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblBrand"))->text(), QStringLiteral("乙"));
        QCOMPARE(defaultButton(dialog)->text(), QStringLiteral("设为默认"));
        QVERIFY(dialog.records().isEmpty());
    }

    // The two rows sit on either side of the limit. A Latin letter counts as one character just as
    // a Chinese one does: A, 品, 牌, 甲, 乙 make five, and 丙 makes six.
    void textLogo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("five characters") << "A品牌甲乙" << true;
        QTest::newRow("six characters") << "A品牌甲乙丙" << false;
    }

    // An accepted text has to reach the request, the preview, the setting and the signal. A text
    // that is too long must change none of the four and give one warning.
    void textLogo()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        BrandDlg dialog;
        openOn(dialog, QStringLiteral("甲"));
        // The load made by openOn has been recorded by now. Without this the count of 0 further
        // down could not hold.
        m_service.clearRequests();
        QSignalSpy loginLogo(&dialog, &BrandDlg::sLoginLogo);
        WarnAnswerer warnings;
        DialogAnswerer answerer;
        // Queued before the buttons are pressed. The text is captured by value, since the answer
        // runs from inside the box's own event loop.
        answerer.answerNext([text](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("lnInput"))->setText(text);
            QTest::mouseClick(w->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
        });
        clickButton(dialog, "loginLogo");
        clickButton(dialog, "loginText");
        QCOMPARE(answerer.pending(), 0);
        auto *login = dialog.findChild<DashLabel *>(QStringLiteral("loginPreview"));
        if (!accepted) {
            QCOMPARE(warnings.messages, QStringList{QStringLiteral("最多输入5个字符！")});
            // Zero requests proves nothing while one may still be on its way. The round trip uses
            // the connection that change_login_txt would take, so such a request would have
            // arrived first.
            QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("card"))));
            QCOMPARE(m_service.requestCount(), 0);
            QCOMPARE(login->logoLabel()->text(), QStringLiteral("甲"));
            QCOMPARE(VSetting().text(QStringLiteral("loginLogo")), QStringLiteral("before"));
            QCOMPARE(loginLogo.count(), 0);
            return;
        }
        QVERIFY(m_service.waitForRequests(1));
        // Id 11 is the type 0 record of 甲 in kRecords, so the existing record is changed and no
        // new one is made.
        const FakeMakerService::Request change = m_service.lastRequest(QStringLiteral("change_login_txt"));
        QCOMPARE(change.queryValue("id"), QStringLiteral("11"));
        QCOMPARE(change.queryValue("logo_txt"), text);
        QCOMPARE(login->logoLabel()->text(), text);
        QCOMPARE(VSetting().text(QStringLiteral("loginLogo")), text);
        QCOMPARE(loginLogo.count(), 1);
        QCOMPARE(warnings.messages, QStringList());
    }

    // A brand without a record of the kind gets one first; an insert that
    // is refused or times out leaves no change with a made-up id.
    void refusedInsert_data()
    {
        // An empty answer stands for a time-out, "no" for a refusal, and a number for the id of
        // the new record.
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty, as after a time-out") << QByteArray();
        QTest::newRow("no") << QByteArray("no");
        QTest::newRow("new record") << QByteArray("66");
    }

    void refusedInsert()
    {
        // 乙 has no records, so setting a text logo takes two requests: an insert that yields an
        // id, then a change that names it. With the answer "66" the change must carry id 66; with
        // the other two no change may go out.
        QFETCH(QByteArray, answer);
        m_service.onCommand(QStringLiteral("insert_login_photo"), FakeMakerService::text(answer));
        BrandDlg dialog;
        openOn(dialog, QStringLiteral("乙"));
        m_service.clearRequests();
        DialogAnswerer answerer;
        answerer.answerNext([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("lnInput"))->setText(QStringLiteral("乙牌"));
            QTest::mouseClick(w->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
        });
        clickButton(dialog, "mainLogo");
        clickButton(dialog, "mainText");
        QCOMPARE(answerer.pending(), 0);
        const bool inserted = answer == "66";
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("card"))));
        const FakeMakerService::Request insert = m_service.lastRequest(QStringLiteral("insert_login_photo"));
        // Type 2 is the main logo. The insert names the brand on show and carries default 0,
        // because 乙 is not the default brand.
        QCOMPARE(insert.queryValue("type"), QStringLiteral("2"));
        QCOMPARE(insert.queryValue("brand"), QStringLiteral("乙"));
        QCOMPARE(insert.queryValue("default"), QStringLiteral("0"));
        // When no such request has arrived, the value asked for is an empty string. Comparing with
        // QString() therefore checks that no change was sent.
        QCOMPARE(m_service.lastRequest(QStringLiteral("change_login_txt")).queryValue("id"),
                 inserted ? QStringLiteral("66") : QString());
        QCOMPARE(dialog.records().contains(QStringLiteral("2")), inserted);
        QCOMPARE(dialog.findChild<DashLabel *>(QStringLiteral("mainPreview"))->logoLabel()->text(),
                 inserted ? QStringLiteral("乙牌") : QString());

        // a picture logo alike: no record, no upload
        if (inserted)
            return;
        // The task count is taken before the call and compared after it, so uploads left from
        // elsewhere don't matter. The insert is still refused at this point, so uploadImage gets
        // no id and must stop before it queues a task.
        const int tasks = UploadThread::getInstance()->taskCount();
        dialog.uploadImage(m_files.filePath(QStringLiteral("none.png")), QStringLiteral("3"), 2);
        QCOMPARE(UploadThread::getInstance()->taskCount(), tasks);
        QVERIFY(!dialog.records().contains(QStringLiteral("3")));
        QCOMPARE(VSetting().text(QStringLiteral("mainImageFileUrl")), QStringLiteral("before"));
    }

    // Switches the default brand off and on again in one dialog. The service holds the first
    // answer back, so the time between press and answer can be examined.
    void defaultSwitch()
    {
        FakeMakerService::Reply held = FakeMakerService::yes();
        held.held = true;
        m_service.onCommand(QStringLiteral("update_default_state"), held);
        BrandDlg dialog;
        openOn(dialog, QStringLiteral("甲"));
        QSignalSpy mainPix(&dialog, &BrandDlg::sMainPix);

        // the default brand is switched off: flag 0, no settings written
        clickButton(dialog, "btnDefault");
        // Checked before the request is known to have arrived: the text changes on the press and
        // does not wait for the answer.
        QCOMPARE(defaultButton(dialog)->text(), QStringLiteral("设为默认"));
        QVERIFY(m_service.waitForHeld(1));
        QCOMPARE(m_service.heldRequests().first().queryValue("default"), QStringLiteral("0"));
        // a second press before the answer sends nothing and switches nothing
        clickButton(dialog, "btnDefault");
        // The held request does not block the connection, so the round trip still completes and
        // shows that the second press sent nothing.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("card"))));
        QCOMPARE(m_service.requestCount(QStringLiteral("update_default_state")), 1);
        QCOMPARE(defaultButton(dialog)->text(), QStringLiteral("设为默认"));
        // The reply is replaced before the held one is let go, otherwise the press that switches
        // the brand on again would be held too.
        m_service.onCommand(QStringLiteral("update_default_state"), FakeMakerService::yes());
        QVERIFY(m_service.releaseAt(0));
        QTRY_VERIFY(defaultButton(dialog)->isEnabled());
        // Switching the default off also empties the stored records, which happens after the
        // answer, hence the retrying compare.
        QTRY_COMPARE(VSetting().text(QStringLiteral("logoInfo")), QString());
        QCOMPARE(mainPix.count(), 0);
        QCOMPARE(VSetting().text(QStringLiteral("mainImageFileUrl")), QStringLiteral("before"));

        // and on again: its pictures become the ones on show
        QSignalSpy becameDefault(&dialog, &BrandDlg::sDefault);
        clickButton(dialog, "btnDefault");
        QCOMPARE(becameDefault.count(), 1);
        // QSignalSpy::wait needs an emission while it waits. sDefault is already counted when the
        // click returns, but sMainPix comes later.
        QVERIFY(mainPix.wait(10000));
        const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("update_default_state"));
        QCOMPARE(request.queryValue("brand"), QStringLiteral("甲"));
        QCOMPARE(request.queryValue("default"), QStringLiteral("1"));
        VSetting settings;
        // The settings follow the records of 甲. Type 0 gives the text, and type 3 gives id 14, its
        // path and state 4. Types 1 and 2 have no record, so loginImage and mainLogo become empty
        // and loginState falls back to 2.
        QCOMPARE(settings.text(QStringLiteral("loginLogo")), QStringLiteral("甲"));
        QCOMPARE(settings.text(QStringLiteral("loginImage")), QString());
        QCOMPARE(settings.value(QStringLiteral("loginState")).toInt(), 2);
        QCOMPARE(settings.text(QStringLiteral("mainLogo")), QString());
        QCOMPARE(settings.text(QStringLiteral("mainImage")), QStringLiteral("14"));
        QCOMPARE(settings.text(QStringLiteral("mainImageFileUrl")), QStringLiteral("brand/green.png"));
        QCOMPARE(settings.value(QStringLiteral("mainState")).toInt(), 4);
    }

    // A picture row's text, clear and background sends are on their way
    // once: the control is off until the answer, so two values can never
    // reach the server crossed.
    void pictureSendsGoOnce_data()
    {
        // Each row pairs a service command with the control that must stay off while that command
        // is unanswered.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("control");
        QTest::newRow("logo text") << "change_login_txt" << "loginText";
        QTest::newRow("clear logo") << "clear_logo" << "mainClear";
        QTest::newRow("background state") << "change_back_state" << "loginBack";
    }

    void pictureSendsGoOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, control);
        FakeMakerService::Reply held = FakeMakerService::yes();
        held.held = true;
        m_service.onCommand(command, held);
        BrandDlg dialog;
        openOn(dialog, QStringLiteral("甲"));
        m_service.clearRequests();
        auto *button = dialog.findChild<Button *>(control);
        QVERIFY(button);
        WarnAnswerer warnings;
        DialogAnswerer answerer;
        // Starts the row's action once. The background row calls backChange itself, without its
        // control, so its second send is stopped by the dialog's own check and not by a button
        // that is off.
        const auto send = [&] {
            if (command == QLatin1String("change_login_txt")) {
                answerer.answerNext([](QWidget *w) {
                    w->findChild<QLineEdit *>(QStringLiteral("lnInput"))->setText(QStringLiteral("乙"));
                    QTest::mouseClick(w->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
                });
                clickButton(dialog, "loginText");
            } else if (command == QLatin1String("clear_logo")) {
                clickButton(dialog, "mainClear");
            } else {
                // what the background dialog's 确定 hands on
                dialog.backChange(QString(), QStringLiteral("1"), 3, false);
            }
        };
        // clickButton demands a visible button, so loginLogo is pressed before loginText.
        if (command == QLatin1String("change_login_txt"))
            clickButton(dialog, "loginLogo");
        send();
        QVERIFY(m_service.waitForHeld(1));
        QVERIFY(!button->isEnabled());
        if (command == QLatin1String("change_login_txt")) {
            // the off button opens no second dialog
            answerer.rejectNext();
            // The queued rejection has to be left over, which shows that no box opened. Had one
            // opened, the rejection would have closed it and the count would be 0.
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(answerer.pending(), 1);
        } else {
            send();
        }
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("card"))));
        // The first request is still held here, so a count of 1 means the second attempt was
        // dropped and not merely delayed.
        QCOMPARE(m_service.requestCount(command), 1);
        QVERIFY(m_service.releaseAt(0));
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(warnings.messages, QStringList());
    }

    // The new name has to show up in the signal, the request, the setting, the list and brand().
    void renameShowsTheNewName()
    {
        m_service.onCommand(QStringLiteral("rename_brand"), FakeMakerService::yes());
        BrandDlg dialog;
        openOn(dialog, QStringLiteral("甲"));
        QSignalSpy renamed(&dialog, &BrandDlg::sRename);
        DialogAnswerer answerer;
        answerer.answerNext([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("lnInput"))->setText(QStringLiteral("丁"));
            QTest::mouseClick(w->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
        });
        clickButton(dialog, "btnRename");
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(renamed.count(), 1);
        // The signal carries the new name first and the old one second.
        QCOMPARE(renamed.at(0), (QVariantList{QStringLiteral("丁"), QStringLiteral("甲")}));
        const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("rename_brand"));
        QCOMPARE(request.queryValue("new_name"), QStringLiteral("丁"));
        QCOMPARE(request.queryValue("old_name"), QStringLiteral("甲"));
        // The name is replaced in its place, so the order of the list is kept.
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("丁,乙"));
        QCOMPARE(dialog.brandList()->currentName(), QStringLiteral("丁"));
        QCOMPARE(dialog.brand(), QStringLiteral("丁"));
    }

    // The same press with the two answers: "yes" removes the brand, "no" must leave list, settings
    // and pictures as they were.
    void deleteBrand_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("deleted") << QByteArray("yes");
        QTest::newRow("refused") << QByteArray("no");
    }

    void deleteBrand()
    {
        QFETCH(QByteArray, answer);
        m_service.onCommand(QStringLiteral("delete_brand_info"), FakeMakerService::text(answer));
        BrandDlg dialog;
        openOn(dialog, QStringLiteral("甲"));
        QSignalSpy deleted(&dialog, &BrandDlg::sDelete);
        QSignalSpy mainPix(&dialog, &BrandDlg::sMainPix);
        ConfirmAnswerer confirm(true);
        WarnAnswerer warnings;
        clickButton(dialog, "btnDelete");
        // The question is recorded as title and text joined by a bar. ConfirmAnswerer was built
        // with true, so it agrees.
        QCOMPARE(confirm.questions, QStringList{QStringLiteral("删除品牌|确定删除品牌？")});
        const bool done = answer == "yes";
        QCOMPARE(deleted.count(), done ? 1 : 0);
        QCOMPARE(mainPix.count(), done ? 1 : 0);
        VSetting settings;
        if (!done) {
            QTRY_COMPARE(warnings.messages, QStringList{QStringLiteral("删除出错！")});
            // the brand is still there, and so are the pictures on show
            QCOMPARE(settings.text(QStringLiteral("mainImage")), QStringLiteral("before"));
            QCOMPARE(settings.text(QStringLiteral("brand")), QStringLiteral("甲,乙"));
            return;
        }
        // 甲 was the default brand, so its picture goes out of the settings too: the id becomes
        // empty and the state returns to 2.
        QCOMPARE(settings.text(QStringLiteral("mainImage")), QString());
        QCOMPARE(settings.value(QStringLiteral("mainState")).toInt(), 2);
        QCOMPARE(settings.text(QStringLiteral("brand")), QStringLiteral("乙"));
        QCOMPARE(dialog.brandList()->allItems().size(), 1);
    }

private:
    // Shows the dialog on `brand` once the newest record load it started is
    // in (an older one still on its way fills nothing).
    void openOn(BrandDlg &dialog, const QString &brand)
    {
        // Made before show(), because showing the dialog starts a load whose end must not be
        // missed.
        QSignalSpy loaded(dialog.findChild<SetLogoDlgUtil *>(), &SetLogoDlgUtil::sLoadDone);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (brand != dialog.brandList()->currentName()) {
            // Choosing another brand starts a second load. Dropping the count of the first makes
            // the 1 expected below belong to the brand asked for.
            loaded.clear();
            dialog.brandList()->selectItem(brand);
        }
        QCOMPARE(dialog.brand(), brand);
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblBrand"))->text(), brand);
    }

    static Button *defaultButton(BrandDlg &dialog)
    {
        return dialog.findChild<Button *>(QStringLiteral("btnDefault"));
    }

    static void clickButton(BrandDlg &dialog, const char *name)
    {
        // A missing or hidden button ends the helper with its name in the message, before the
        // pointer is used for the click.
        auto *button = dialog.findChild<Button *>(QLatin1String(name));
        QVERIFY2(button && button->isVisible(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The folder and its contents are removed with the test object. The test takes a path in it
    // that no file was written to.
    QTemporaryDir m_files;
    FakeMakerService m_service;
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it, below.
VOMIX_TEST_MAIN(TestBrandDlg)
#include "tst_branddlg.moc"
