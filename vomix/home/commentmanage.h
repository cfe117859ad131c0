#ifndef COMMENTMANAGE_H
#define COMMENTMANAGE_H

#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

#include "waitcursor.h"

class Button;
class MyMessage;
class QLineEdit;
class QNetworkReply;
class QScrollArea;
class QVBoxLayout;

// The comment box of one product, scene or case: a text line for a comment or
// a reply, the comments saved so far with the newest on top, and a popup of
// ready-made replies.
class CommentManage : public QWidget
{
    Q_OBJECT

public:
    explicit CommentManage(QWidget *parent = nullptr);

    // The commented item: its kind ("0" product, "1" scene, "2" case), its id
    // and the comments it has already, oldest first.
    void setItem(const QString &type, const QString &typeId, const QVariantList &comments = QVariantList());
    void setHighlightRows(bool on) { m_highlightRows = on; }

    QString toUid() const { return m_toUid; }
    QString toName() const { return m_toName; }
    QList<MyMessage *> rows() const { return m_rows; }
    QVariantList savedComments(const QString &typeId) const { return m_comments.value(typeId); }
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QWidget *quickReplyPopup() const { return m_popup; }
    QScrollArea *listArea() const { return m_listArea; }

    static QStringList quickReplies();

signals:
    void sCountChange(int count);

private slots:
    void doReply(QString uid, QString name);
    void doReply();
    void showReply();
    void doSubmit();

private:
    void saveDone(QNetworkReply *reply, QVariantMap comment);
    QString replyPrefix() const;
    MyMessage *addRow(const QVariantMap &comment, bool atTop);
    void fitToRows();

    QLineEdit *m_lineEdit = nullptr;
    QScrollArea *m_listArea = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    Button *m_replyAnchor = nullptr;
    Button *m_btnSubmit = nullptr;
    QWidget *m_popup = nullptr;
    QMap<QString, QVariantList> m_comments;
    QList<MyMessage *> m_rows;
    QString m_toUid;
    QString m_toName;
    QString m_type;
    QString m_typeId;
    QString m_commentText;
    bool m_highlightRows = false;
    WaitCursor m_waitCursor { WaitCursor::Later };
};

#endif // COMMENTMANAGE_H
