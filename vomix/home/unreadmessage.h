#ifndef UNREADMESSAGE_H
#define UNREADMESSAGE_H

#include <QList>
#include <QVariant>
#include <QWidget>

class Button;
class MyMessage;
class QScrollArea;
class QVBoxLayout;
class UnreadMessageUtil;

// The message panel: the comments other users left on the account's
// products, scenes and cases. It lists the unread ones, reports how many there
// are, appends the rest on "查看更多消息" and reports a click on a row as
// (item id, kind).
class UnreadMessage : public QWidget
{
    Q_OBJECT

public:
    explicit UnreadMessage(QWidget *parent);
    ~UnreadMessage() override;

    void loadData(QString userId);

    int count() const { return m_count; }
    QList<MyMessage *> rows() const { return m_rows; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    Button *moreButton() const { return m_btnMore; }
    // The messages of the last reply, shared by every panel of the process.
    static QVariantList storedMessages() { return s_messages; }

signals:
    void sDataDown(int count);
    void sMessage(int id, int kind);

private slots:
    void setupData(QString text);
    void showMore();

private:
    MyMessage *addRow(const QVariantMap &message);
    void fitScrollArea();

    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_layout = nullptr;
    Button *m_btnMore = nullptr;
    int m_count = -1;
    QList<MyMessage *> m_rows;
    UnreadMessageUtil *m_util = nullptr;
    static QVariantList s_messages;
};

#endif // UNREADMESSAGE_H
