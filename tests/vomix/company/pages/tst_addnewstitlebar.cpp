#include "testmain.h"

#include "addnewstitlebar.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The orange strip of the news entry dialog.
class TestAddNewsTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void closeButtonShowsItsWholePicture();
    void closeButtonClosesTheDialog();
};

// The close picture fills its 30x30 button; at the style's small icon size
// it shrank to a dot nobody could find or hit.
void TestAddNewsTitleBar::closeButtonShowsItsWholePicture()
{
    AddNewsTitleBar bar;
    QPushButton *close = bar.closeButton();
    QCOMPARE(close->size(), QSize(30, 30));
    QVERIFY(!close->icon().isNull());
    QCOMPARE(close->iconSize(), close->size());
}

void TestAddNewsTitleBar::closeButtonClosesTheDialog()
{
    QWidget dialog;
    auto *bar = new AddNewsTitleBar(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
}

VOMIX_TEST_MAIN(TestAddNewsTitleBar)
#include "tst_addnewstitlebar.moc"
