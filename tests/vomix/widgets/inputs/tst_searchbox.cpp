/*
 * Covers the search field's look and its two signals: sSearchText for each change of the text and
 * searchEnterPressed for Return. The signal tests type into the inner line edit or call setText(),
 * then count and read what a spy recorded. The hint test works on pixels: it grabs the field once
 * with the hint and once with typed text, and compares the ground and ink colours that
 * groundAndInk() finds in each picture.
 */
#include "searchbox.h"
#include "screenchecks.h"
#include "testmain.h"

#include <QLabel>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>

// The list screens' search field: text changes and Return, typed or set.
class TestSearchBox : public QObject
{
    Q_OBJECT

private slots:
    void look();
    void hintReadsAsAHint();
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
    // The style sheet check only proves the path is written there, so the picture itself is looked
    // up in the resources.
    QVERIFY(QFile::exists(":/images/soso.png"));
    box.setPlaceholderText("搜索");
    QCOMPARE(box.lineEdit()->placeholderText(), QStringLiteral("搜索"));
}

// The colour most seen in the field's picture, and the one that stands out most from it.
static QPair<QColor, QColor> groundAndInk(QLineEdit *field)
{
    // Cuts 12 pixels off the left and 4 off the other sides, which keeps the field's edges out of
    // the count.
    const QImage picture = field->grab(field->rect().adjusted(12, 4, -4, -4)).toImage();
    QHash<QRgb, int> seen;
    // The alpha bits are set to full for every pixel, so that equal colours are counted under one
    // key.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++seen[picture.pixel(x, y) | 0xff000000u];
    QRgb ground = 0;
    int most = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    // Starts as the ground colour, so a picture of a single colour gives that colour twice.
    QColor ink(ground);
    double best = 1.0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        // Smoothed letter edges blend ink and ground; the strongest contrast picks the full ink
        // instead of a blend.
        const double ratio = VomixTest::ScreenChecks::contrast(QColor(ground), QColor(it.key()));
        if (ratio > best) {
            best = ratio;
            ink = QColor(it.key());
        }
    }
    return {QColor(ground), ink};
}

// The empty field's hint is lighter than what is typed, yet readable.
void TestSearchBox::hintReadsAsAHint()
{
    SearchBox box;
    box.resize(250, 44);
    box.setPlaceholderText(QStringLiteral("请输入搜索内容"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto hint = groundAndInk(box.lineEdit());
    // The same words as the hint, so both pictures hold the same letters and differ in their
    // colour only.
    box.setText(QStringLiteral("请输入搜索内容"));
    const auto typed = groundAndInk(box.lineEdit());

    // The inks can only be compared fairly on the same ground.
    QCOMPARE(hint.first, typed.first);
    QVERIFY2(hint.second.lightness() > typed.second.lightness(),
             qPrintable(hint.second.name() + " hint, typed " + typed.second.name()));
    // Being lighter alone would let the hint fade into the ground, so its contrast has a lower
    // limit too.
    QVERIFY2(VomixTest::ScreenChecks::contrast(hint.second, hint.first) >= 3.0,
             qPrintable(hint.second.name() + " on " + hint.first.name()));
}

void TestSearchBox::typingReportsEveryChange()
{
    SearchBox box;
    box.show();
    QSignalSpy spy(&box, &SearchBox::sSearchText);
    QTest::keyClicks(box.lineEdit(), "abc");
    QCOMPARE(spy.count(), 3);
    // The third signal carries the whole text so far, not just the last key.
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
    // Clearing counts as a change and reports the empty text.
    box.clear();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QString());
}

void TestSearchBox::returnCarriesText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("text") << "床";
    // Return in an empty field is reported as well, with an empty text.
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
