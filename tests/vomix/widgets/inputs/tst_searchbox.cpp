#include "searchbox.h"
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

// The list screens' search field: text changes and Return, typed or set.
class TestSearchBox : public QObject
{
    Q_OBJECT

private slots:
    void look();
    void typingReportsEveryChange();
    void setTextAndClear();
    void returnCarriesText_data();
    void returnCarriesText();
};

void TestSearchBox::look()
{
    SearchBox box;
    QCOMPARE(box.pictureLabel()->size(), QSize(40, 40));
    QCOMPARE(box.lineEdit()->height(), 40);
    QVERIFY(box.pictureLabel()->styleSheet().contains("url(://images/soso.png)"));
    QVERIFY(box.pictureLabel()->styleSheet().contains("background-color: rgb(249,250,252);"));
    QVERIFY(box.lineEdit()->styleSheet().contains("color: #000000;"));
    QVERIFY(QFile::exists(":/images/soso.png"));
    box.setPlaceholderText("搜索");
    QCOMPARE(box.lineEdit()->placeholderText(), QStringLiteral("搜索"));
}

void TestSearchBox::typingReportsEveryChange()
{
    SearchBox box;
    box.show();
    QSignalSpy spy(&box, &SearchBox::sSearchText);
    QTest::keyClicks(box.lineEdit(), "abc");
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("abc"));
    QCOMPARE(box.text(), QStringLiteral("abc"));
}

void TestSearchBox::setTextAndClear()
{
    SearchBox box;
    QSignalSpy spy(&box, &SearchBox::sSearchText);
    box.setText("沙发");
    QCOMPARE(spy.count(), 1);
    box.setText("沙发");
    QCOMPARE(spy.count(), 1); // same text, no change
    box.clear();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QString());
}

void TestSearchBox::returnCarriesText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("text") << "床";
    QTest::newRow("empty") << "";
}

void TestSearchBox::returnCarriesText()
{
    QFETCH(QString, typed);
    SearchBox box;
    box.show();
    box.setText(typed);
    QSignalSpy spy(&box, &SearchBox::searchEnterPressed);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), typed);
}

VOMIX_TEST_MAIN(TestSearchBox)
#include "tst_searchbox.moc"
