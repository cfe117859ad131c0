#ifndef MYMESSAGE_H
#define MYMESSAGE_H

#include <QVariantMap>
#include <QWidget>

class Button;
class LabelButton;
class QLabel;

// One row of a message or comment list: who wrote to whom, the text, how long
// ago, the kind of the commented item and its thumbnail. In reply mode (the
// comment box) the kind button turns into a "回复" link.
class MyMessage : public QWidget
{
    Q_OBJECT

public:
    explicit MyMessage(QWidget *parent = nullptr);

    // Fills the row from a comment record of the server ("type", "create_time",
    // "fromName", "toName", "fromUid", "comments", "type_id"); the kind comes
    // first because the thumbnail is looked up by it.
    void setRecord(const QVariantMap &record);
    void setType(int type);
    void setTime(const QString &time);
    void setReplyText(const QString &name, const QString &text);
    void setFromUid(const QString &uid);
    void setComments(const QString &comments);
    void setThumbnail(const QString &itemId);
    void setHighlighted();
    void setReplyMode(bool on);

    int type() const { return m_type; }
    int itemId() const { return m_id; }
    QString uid() const { return m_uid; }
    QString name() const { return m_name; }
    bool replyMode() const { return m_replyMode; }
    bool highlighted() const { return m_highlighted; }

    // "N分钟前", "N小时前" or "MM-dd" for a "yyyy-MM-dd hh:mm:ss" time, seen from `now`.
    static QString ageText(const QString &time, const QDateTime &now);
    // The thumbnail of a commented item as the row shows it: portrait pictures
    // over 100 high come down to 80 high, landscape ones over 80 wide to 100 wide.
    static QPixmap fitThumbnail(const QPixmap &picture);

signals:
    void sPixClick(int id, int kind);
    void sReply(QString uid, QString name);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void doReply();
    void messageClick(int id);

private:
    QString thumbnailUrl(const QString &itemId) const;

    QLabel *m_lbName = nullptr;
    QLabel *m_lbContent = nullptr;
    QLabel *m_lbTime = nullptr;
    Button *m_lbType = nullptr;
    LabelButton *m_lbPix = nullptr;
    int m_type = 0;
    int m_id = 0;
    QString m_uid;
    QString m_name;
    bool m_replyMode = false;
    bool m_highlighted = false;
};

#endif // MYMESSAGE_H
