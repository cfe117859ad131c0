#ifndef ORDERRECALLWIDGET_H
#define ORDERRECALLWIDGET_H

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class Button;
class CaseDetailView;
class FactorySubOrder;
class QAction;
class QLabel;
class QTableWidget;
class TitleBar;

// The factory's quotation for one order group: the money lines of all its
// sub-orders in one table with their total, that table as a picture and any
// pictures attached here. Sending records each new picture as a quotation
// picture of the group, queues its upload and tells the order service that
// the quotation went out.
class OrderRecallWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderRecallWidget(QWidget *parent = nullptr);

    // The records stay the caller's; they are read here and not kept.
    void setSubOrders(const QList<FactorySubOrder *> &subOrders);
    void setGroupId(const QString &groupId);
    QString groupId() const { return m_groupId; }
    void fitColumns();
    void addTablePicture();

    QTableWidget *table() const { return m_twMoney; }
    CaseDetailView *view() const { return m_view; }
    QAction *computerAction() const { return m_computerAction; }
    QAction *weixinAction() const { return m_weixinAction; }

signals:
    // One map per picture recorded by a send, in the order sent: the keys of
    // the record's reply and "file_url", the picture's address.
    void sSave(const QVariantList &pictures);

public slots:
    void appendRow(const QString &orderCode, const QString &name, const QString &price, const QString &count,
                   const QString &discount, const QString &money);
    void appendAllMoney();
    QString getAllMoney();
    void doSave();
    void addFromComputer();
    void showAdd();
    void addFromWeixin();
    void addWeixinPhoto(const QStringList &thumbs, const QStringList &files);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TitleBar *m_title = nullptr;
    QLabel *m_label = nullptr;
    QWidget *m_widget = nullptr;
    QTableWidget *m_twMoney = nullptr;
    CaseDetailView *m_view = nullptr;
    Button *m_btnUpload = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
    QAction *m_computerAction = nullptr;
    QAction *m_weixinAction = nullptr;
    QString m_groupId;
};

#endif // ORDERRECALLWIDGET_H
