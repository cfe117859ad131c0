/*
 * Declares a panel that joins a dealer list to four pages: doClicked passes a chosen dealer on to
 * all of them, while the show slots only change which one is visible.
 */
#ifndef CUSTOMERACTIVITY_H
#define CUSTOMERACTIVITY_H

#include <QWidget>

class Button;
class CommentWidget;
class FeedbackWidget;
class LoginRecord;
class LoginWidget;
class ReadRecordWidget;

// Where a factory user follows what its dealers do: the dealers on the
// left, and for the chosen one four pages behind tab buttons.
class CustomerActivity : public QWidget
{
    Q_OBJECT

public:
    explicit CustomerActivity(QWidget *parent = nullptr);

    void selectUser(QString uid, QString cid);

    // These accessors lend pointers to child widgets. The panel owns them, so callers must neither
    // delete them nor keep them beyond its lifetime.
    LoginWidget *loginWidget() const { return m_loginWidget; }
    LoginRecord *loginRecord() const { return m_loginRecord; }
    CommentWidget *commentWidget() const { return m_commentWidget; }
    ReadRecordWidget *readRecordWidget() const { return m_readRecordWidget; }
    FeedbackWidget *feedbackWidget() const { return m_feedbackWidget; }

public slots:
    // The order of arguments matters, since both are strings: uid first, then cid.
    void doClicked(QString uid, QString cid);
    void showRecentLogin();
    void showReadRecord();
    void showComment();
    void showFeedback();

private:
    Button *addTabButton(const QString &name, const QString &caption);
    // The page and button must belong to the same tab, otherwise the checked button would not
    // match the visible page.
    void showPage(QWidget *page, Button *button);

    LoginWidget *m_loginWidget = nullptr;
    LoginRecord *m_loginRecord = nullptr;
    CommentWidget *m_commentWidget = nullptr;
    ReadRecordWidget *m_readRecordWidget = nullptr;
    FeedbackWidget *m_feedbackWidget = nullptr;
    Button *m_btnRecentLogin = nullptr;
    Button *m_btnRead = nullptr;
    Button *m_btnComment = nullptr;
    Button *m_btnFeedback = nullptr;
};

#endif // CUSTOMERACTIVITY_H
