#ifndef DIALOGANSWERER_H
#define DIALOGANSWERER_H

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

class QFileDialog;

namespace VomixTest {

// Answers modal dialogs (and file choosers) that the code under test opens
// with exec(): each queued answer is given to the next modal widget that
// shows up. What each dialog showed is kept for the test to check.
class DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget *dialog)>;

    struct Seen
    {
        QString className;
        QString objectName;
        QString title;
        QStringList texts; // texts of its labels, in child order
    };

    explicit DialogAnswerer(QObject *parent = nullptr);

    void answerNext(const Answer &answer);
    void acceptNext();
    void rejectNext();
    void doneNext(int result);
    // Clicks the child button (any QAbstractButton or a widget with a
    // clicked() signal) with this object name or text.
    void clickNext(const QString &buttonNameOrText);
    // For a QFileDialog: chooses `path` and accepts.
    void chooseFileNext(const QString &path);
    // Chooses several files of one folder in an open chooser, the same way:
    // the names typed in its name field, then done().
    static void chooseFiles(QFileDialog *chooser, const QString &folder, const QStringList &names);

    int pending() const { return m_answers.size(); }
    QList<Seen> seen() const { return m_seen; }
    Seen lastSeen() const { return m_seen.isEmpty() ? Seen() : m_seen.last(); }

    static QStringList labelTexts(QWidget *dialog);
    // A dialog that is a window of its own gets the keys once the window
    // system makes it active, a moment after it shows: waits for the focus
    // to come inside it (two seconds at most) and gives the widget holding
    // the focus then.
    static QWidget *focusOnceActive(QWidget *dialog);
    // Runs `inspect` on every dialog any answerer takes, before its answer:
    // the walks check each dialog they meet. An empty one stops it.
    static void setInspector(const Answer &inspect);

private:
    static Answer &inspector();
    void poll();

    QQueue<Answer> m_answers;
    QList<Seen> m_seen;
    QPointer<QWidget> m_lastHandled;
    QTimer m_timer;
};

} // namespace VomixTest

#endif // DIALOGANSWERER_H
