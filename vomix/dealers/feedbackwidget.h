#ifndef FEEDBACKWIDGET_H
#define FEEDBACKWIDGET_H

#include <QList>
#include <QWidget>

class FeedbackDetail;
class QNetworkReply;
class QSpacerItem;
class QVBoxLayout;

// The "问题反馈" page of the dealer activity panel: a dealer's problem
// reports with the factory's replies.
class FeedbackWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FeedbackWidget(QWidget *parent = nullptr);
    ~FeedbackWidget() override;

    void loadFeedback(QString cid);

    QList<FeedbackDetail *> rows() const { return m_rows; }

    // The text a report shows: the fixed kinds by name, any other its own text.
    static QString shownText(const QString &type, const QString &feedback);

private:
    void loadDataDone(QNetworkReply *reply);

    QVBoxLayout *m_layout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    QList<FeedbackDetail *> m_rows;
};

#endif // FEEDBACKWIDGET_H
