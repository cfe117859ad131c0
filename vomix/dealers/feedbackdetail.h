#ifndef FEEDBACKDETAIL_H
#define FEEDBACKDETAIL_H

#include <QWidget>

class Button;
class QLabel;
class QLineEdit;

// One problem report of a dealer with the factory's reply, and the editor
// in which the factory answers it.
class FeedbackDetail : public QWidget
{
    Q_OBJECT

public:
    explicit FeedbackDetail(QWidget *parent = nullptr);

    void setFeedback(QString id, QString feedbackTime, QString text, QString replyTime, QString reply);

    QString id() const { return m_id; }
    bool answered() const;

public slots:
    void backReply();
    void showReply();

private:
    void applyAnsweredLook();
    void showAnswer(const QString &text);

    QString m_id;
    QLabel *m_lbFeedbackTime = nullptr;
    QLabel *m_lbFeed = nullptr;
    QLabel *m_lbReplyTime = nullptr;
    Button *m_btnShowReply = nullptr;
    QLabel *m_lbReply = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    Button *m_btnReply = nullptr;
};

#endif // FEEDBACKDETAIL_H
