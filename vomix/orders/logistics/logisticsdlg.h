#ifndef LOGISTICSDLG_H
#define LOGISTICSDLG_H

#include <QStringList>
#include <QWidget>

class Button;
class LogisticsUtil;
class LogisticsView;
class TitleBar;
class XDateEdit;

// "物流查询": one dealer's logistics pictures for a date range, added from
// the computer (uploaded, then recorded) or from the phone.
class LogisticsDlg : public QWidget
{
    Q_OBJECT

public:
    explicit LogisticsDlg(QWidget *parent = nullptr);

    void setClient(const QString &clientId);
    QString clientId() const { return m_clientId; }
    // Uploads and records one picture: the new entry's id, or "no".
    QString saveLogistic(const QString &path, const QString &name);

    LogisticsView *listView() const { return m_listView; }
    XDateEdit *dateEdit() const { return m_dateWidget; }

signals:
    void sClose();

public slots:
    void doAdd();
    void doWei();
    void savePhoto(const QStringList &thumbs, const QStringList &files);
    void saveDone(const QString &content);

private:
    TitleBar *m_title = nullptr;
    Button *m_btnBack = nullptr;
    XDateEdit *m_dateWidget = nullptr;
    Button *m_btnAdd = nullptr;
    Button *m_btnWei = nullptr;
    LogisticsView *m_listView = nullptr;
    LogisticsUtil *m_util = nullptr;
    QString m_clientId;
};

#endif // LOGISTICSDLG_H
