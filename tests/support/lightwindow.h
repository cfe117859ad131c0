#ifndef LIGHTWINDOW_H
#define LIGHTWINDOW_H

// Header only: the support library does not link the program's widgets;
// a test that includes this links them anyway.
#include "modaldialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace VomixTest {

// A window of one light colour with a button in its lower left corner, to
// show a full-window dialog over. Only what lies inside the window is in
// its own grab: a dialog that is a window of its own is not, and without a
// compositor that one blacks the window out instead of dimming it.
class LightWindow : public QWidget
{
public:
    LightWindow()
    {
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setColor(QPalette::Window, colour());
        setPalette(look);
        // away from the screen's corner, where screen and window places differ
        setGeometry(120, 80, 1000, 760);
        m_button = new QPushButton(QStringLiteral("其他"), this);
        m_button->setGeometry(10, 710, 90, 40);
    }

    static QColor colour() { return QColor(200, 230, 250); }

    QPushButton *button() const { return m_button; }

    // What the dialog does wrong over this window, shown: its backdrop, of
    // `alpha`, must dim the window's colour at both far corners, it must
    // cover the window and follow its size, and hold it (a click on the
    // window's button does nothing). Recorded rather than checked, so that
    // a dialog running exec() can still be answered.
    QStringList coverFaults(QWidget *dialog, int alpha)
    {
        QStringList faults;
        const QImage shot = grab().toImage();
        const QColor wanted = dimmed(alpha);
        for (const QPoint &at : { QPoint(3, 3), QPoint(width() - 4, height() - 4) }) {
            const QColor seen = shot.pixelColor(at);
            if (qAbs(seen.red() - wanted.red()) > 3 || qAbs(seen.green() - wanted.green()) > 3
                || qAbs(seen.blue() - wanted.blue()) > 3)
                faults << QStringLiteral("at %1,%2 the window shows %3, not %4")
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(seen.name(), wanted.name());
        }
        if (dialog->isWindow() || dialog->geometry() != rect())
            faults << QStringLiteral("the dialog does not cover its window");
        auto *modal = qobject_cast<ModalDialog *>(dialog);
        if (!modal || !modal->holdsItsWindow())
            faults << QStringLiteral("the dialog does not hold its window");
        QSignalSpy clicked(m_button, &QPushButton::clicked);
        QTest::mouseClick(m_button, Qt::LeftButton);
        if (!clicked.isEmpty())
            faults << QStringLiteral("the window took a click");
        const QSize before = size();
        resize(before + QSize(100, 60));
        if (!QTest::qWaitFor([&] { return dialog->geometry() == rect(); }, 2000))
            faults << QStringLiteral("the dialog does not follow its window's size");
        resize(before);
        return faults;
    }

    static QColor dimmed(int alpha)
    {
        const QColor c = colour();
        const auto over = [alpha](int value) { return qRound(value * (255 - alpha) / 255.0); };
        return QColor(over(c.red()), over(c.green()), over(c.blue()));
    }

private:
    QPushButton *m_button = nullptr;
};

} // namespace VomixTest

#endif // LIGHTWINDOW_H
