#ifndef FEEDBACKWIDGET_H
#define FEEDBACKWIDGET_H

#include "activitypage.h"
#include "loadserial.h"

#include <QList>

class FeedbackDetail;
class QNetworkReply;

// The "问题反馈" page of the dealer activity panel: a dealer's problem
// reports with the factory's replies.
class FeedbackWidget : public ActivityPage
{
    Q_OBJECT

public:
    explicit FeedbackWidget(QWidget *parent = nullptr);

    void loadFeedback(QString cid);

    QList<FeedbackDetail *> rows() const { return m_rows; }

    // The text a report shows: the fixed kinds by name, any other its own text.
    static QString shownText(const QString &type, const QString &feedback);

private:
    void loadDataDone(QNetworkReply *reply);

    QList<FeedbackDetail *> m_rows;
    LoadSerial m_loads;
};

#endif // FEEDBACKWIDGET_H
