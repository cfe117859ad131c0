#include "testmain.h"

#include "vxproductwidgetform.h"

#include <QPushButton>

// The product page's top bar: its buttons are pictures without words, so
// each says what it does when the pointer rests on it.
class TestProductPageToolbar : public QObject
{
    Q_OBJECT

private slots:
    void everyButtonOfTheBarNamesItself()
    {
        QWidget page;
        VXProductWidgetForm form;
        form.setupUi(&page);
        const QList<QPushButton *> buttons = form.widget_top->findChildren<QPushButton *>();
        QVERIFY(buttons.size() >= 9);
        QStringList tips;
        for (QPushButton *button : buttons) {
            const QString said = button->text().isEmpty() ? button->toolTip() : button->text();
            QVERIFY2(!said.trimmed().isEmpty(), qPrintable(button->objectName() + QStringLiteral(" says nothing")));
            tips << said;
        }
        // and no two alike
        tips.removeDuplicates();
        QCOMPARE(tips.size(), buttons.size());
    }
};

VOMIX_TEST_MAIN(TestProductPageToolbar)
#include "tst_productpagetoolbar.moc"
