#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QTest>

namespace VomixTest {

DialogAnswerer::DialogAnswerer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
}

void DialogAnswerer::answerNext(const Answer &answer)
{
    m_answers.enqueue(answer);
    m_timer.start();
}

void DialogAnswerer::acceptNext()
{
    doneNext(QDialog::Accepted);
}

void DialogAnswerer::rejectNext()
{
    doneNext(QDialog::Rejected);
}

void DialogAnswerer::doneNext(int result)
{
    answerNext([result](QWidget *w) {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->done(result);
        else
            w->close();
    });
}

void DialogAnswerer::clickNext(const QString &buttonNameOrText)
{
    answerNext([buttonNameOrText](QWidget *w) {
        const QList<QWidget *> children = w->findChildren<QWidget *>();
        for (QWidget *child : children) {
            auto *button = qobject_cast<QAbstractButton *>(child);
            const bool named = child->objectName() == buttonNameOrText
                    || (button && button->text() == buttonNameOrText);
            if (!named || !child->isVisible())
                continue;
            if (button) {
                button->click();
                return;
            }
            // picture labels acting as buttons react to a mouse press and release
            QTest::mouseClick(child, Qt::LeftButton);
            return;
        }
        qWarning("DialogAnswerer: no button '%s' in %s", qPrintable(buttonNameOrText),
                 w->metaObject()->className());
    });
}

void DialogAnswerer::chooseFileNext(const QString &path)
{
    answerNext([path](QWidget *w) {
        if (auto *chooser = qobject_cast<QFileDialog *>(w)) {
            // The whole path in the name field and done() rather than
            // accept(): accept() checks the name against a folder listing
            // that loads on another thread, and on a busy machine it may
            // still be the old folder, which opens a "not found" box and
            // leaves the chooser open.
            chooser->selectFile(path);
            if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(path).absoluteFilePath());
            static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
        } else {
            qWarning("DialogAnswerer: expected a file chooser, got %s", w->metaObject()->className());
        }
    });
}

void DialogAnswerer::chooseFiles(QFileDialog *chooser, const QString &folder, const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    chooser->setDirectory(folder);
    chooser->selectFile(quoted.join(QLatin1Char(' ')));
    if (auto *field = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        field->setText(quoted.join(QLatin1Char(' ')));
    static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
}

QStringList DialogAnswerer::labelTexts(QWidget *dialog)
{
    QStringList texts;
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

QWidget *DialogAnswerer::focusOnceActive(QWidget *dialog)
{
    QTest::qWaitFor([dialog] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == dialog || dialog->isAncestorOf(focus));
    }, 2000);
    return QApplication::focusWidget();
}

DialogAnswerer::Answer &DialogAnswerer::inspector()
{
    static Answer inspect;
    return inspect;
}

void DialogAnswerer::setInspector(const Answer &inspect)
{
    inspector() = inspect;
}

void DialogAnswerer::poll()
{
    if (m_answers.isEmpty()) {
        m_timer.stop();
        return;
    }
    if (m_lastHandled && !m_lastHandled->isVisible())
        m_lastHandled = nullptr;
    QWidget *modal = QApplication::activeModalWidget();
    // A dialog given a parent may lie inside it as a child widget, running
    // modally there; it is the one to answer when it lies in the modal
    // window, or when there is none.
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        if (w->isWindow() || !w->isVisible() || !w->testAttribute(Qt::WA_ShowModal) || w == m_lastHandled
            || !qobject_cast<QDialog *>(w))
            continue;
        if (modal && modal != m_lastHandled && w->window() != modal)
            continue;
        modal = w;
        break;
    }
    if (!modal || !modal->isVisible() || modal == m_lastHandled)
        return;

    m_lastHandled = modal;
    Seen seen;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.objectName = modal->objectName();
    seen.title = modal->windowTitle();
    seen.texts = labelTexts(modal);
    m_seen.append(seen);

    const Answer answer = m_answers.dequeue();
    if (inspector())
        inspector()(modal);
    answer(modal);
}

} // namespace VomixTest
