#ifndef CONFIRMANSWERER_H
#define CONFIRMANSWERER_H

// Header only: the support library does not link the program's widgets;
// a test that includes this links them anyway.
#include "button.h"
#include "confirmdlg.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace VomixTest {

// Answers every question dialog (ConfirmDlg, a window of its own or an
// overlay inside its parent) that shows up, each once, with yes or no, and
// keeps "title|question" of each.
class ConfirmAnswerer : public QObject
{
public:
    explicit ConfirmAnswerer(bool yes = true, QObject *parent = nullptr)
        : QObject(parent)
        , m_yes(yes)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ConfirmAnswerer::poll);
        m_timer.start();
    }

    QStringList questions;

private:
    void poll()
    {
        const QList<QWidget *> widgets = QApplication::allWidgets();
        for (QWidget *w : widgets) {
            auto *dialog = qobject_cast<ConfirmDlg *>(w);
            if (!dialog || !dialog->isVisible() || m_answered.contains(dialog))
                continue;
            m_answered << dialog;
            questions << dialog->findChild<QLabel *>(QStringLiteral("lblTitle"))->text() + QLatin1Char('|')
                            + dialog->findChild<QLabel *>(QStringLiteral("lbName"))->text();
            QTest::mouseClick(dialog->findChild<Button *>(m_yes ? QStringLiteral("btnYes") : QStringLiteral("btnNo")),
                              Qt::LeftButton);
            return;
        }
    }

    bool m_yes;
    QList<QPointer<ConfirmDlg>> m_answered;
    QTimer m_timer;
};

} // namespace VomixTest

#endif // CONFIRMANSWERER_H
