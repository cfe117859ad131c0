#ifndef COMMENTWIDGET_H
#define COMMENTWIDGET_H

#include <QList>
#include <QWidget>

class MyMessage;
class QSpacerItem;
class QVBoxLayout;
class UnreadMessageUtil;

// The "评论" page of the dealer activity panel: the comments addressed to
// one dealer, read-only.
class CommentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CommentWidget(QWidget *parent = nullptr);
    ~CommentWidget() override;

    void loadComments(QString uid);
    void clearMessages();

    QList<MyMessage *> messages() const { return m_messages; }

private:
    void loadDataDone(const QString &text);

    UnreadMessageUtil *m_util = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    QList<MyMessage *> m_messages;
};

#endif // COMMENTWIDGET_H
