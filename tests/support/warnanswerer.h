#ifndef WARNANSWERER_H
#define WARNANSWERER_H

// Header only: the support library does not link the program's widgets;
// a test that includes this links them anyway.
#include "dialoganswerer.h"
#include "warndlg.h"

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace VomixTest {

// Answers every message box (WarnDlg) that shows up, each once, with
// "确定". A WarnDlg given a parent is no window of its own but a frame
// inside its parent, which the modal-widget answerers cannot see; this one
// looks for them anywhere. Keeps the message of each.
class WarnAnswerer : public QObject
{
public:
    explicit WarnAnswerer(QObject *parent = nullptr)
        : QObject(parent)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &WarnAnswerer::poll);
        m_timer.start();
    }

    QStringList messages;
    // Handed each notice as it shows, before it is agreed: to measure it
    // or see what lies around it then.
    std::function<void(WarnDlg *)> look;

private:
    void poll()
    {
        const QList<QWidget *> widgets = QApplication::allWidgets();
        for (QWidget *w : widgets) {
            auto *dialog = qobject_cast<WarnDlg *>(w);
            if (!dialog || !dialog->isVisible() || m_answered.contains(dialog))
                continue;
            m_answered << dialog;
            messages << dialog->findChild<QLabel *>(QStringLiteral("lbContent"))->text();
            if (look)
                look(dialog);
            dialog->agree();
            return;
        }
    }

    QList<QPointer<WarnDlg>> m_answered;
    QTimer m_timer;
};

// Answers every window that shows while it lives, each as it comes: the
// program's notices (WarnDlg) are agreed and their words kept in `shown`;
// anything else (a chooser, a name box, a question) is kept as "unexpected"
// with its class and rejected or closed.
class NoticeRecorder
{
public:
    NoticeRecorder() { answerNext(); }

    QStringList shown;

private:
    void answerNext()
    {
        m_dialogs.answerNext([this](QWidget *w) {
            if (auto *notice = qobject_cast<WarnDlg *>(w)) {
                shown << notice->findChild<QLabel *>(QStringLiteral("lbContent"))->text();
                notice->agree();
            } else {
                shown << QStringLiteral("unexpected ") + QString::fromLatin1(w->metaObject()->className());
                if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->reject();
                else
                    w->close();
            }
            answerNext();
        });
    }

    DialogAnswerer m_dialogs;
};

} // namespace VomixTest

#endif // WARNANSWERER_H
