#ifndef LOCALORDERMAINTABLEVIEW_H
#define LOCALORDERMAINTABLEVIEW_H

#include "ordercommontableview.h"

#include <QList>
#include <QPair>
#include <QPointer>

class LocaOrderMainWgt;
class QNetworkReply;
class QPushButton;
class TipLabel;

// The local orders of one page (or of a search), with a check column and
// "[ 下单 ]" in each row, which places that order group with the factory.
class LocalOrderMainTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    explicit LocalOrderMainTableView(QWidget *parent = nullptr);

    void setPage(LocaOrderMainWgt *page) { m_page = page; }
    QStringList selectPrimaryKeys() const;
    bool isAllChecked() const;
    // The order groups shown, in row order.
    QVariantList groups() const;
    TipLabel *toast() const { return m_toast; }

    // The body that places `group` with the factory, as the checkout sends
    // it, its lines' attributes taken from the detail reply.
    static QVariantMap placingBody(const QVariantMap &group, const QVariantMap &detail);
    // The "cid" of the account's order requests: the factory id of a
    // factory account, else the client id.
    static QString accountCid();

public slots:
    void onChecked(bool checked) override;
    void onOrderPressed(int row, int cloumn);

protected:
    void fillRows() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setRowCheck(int row, bool checked);
    // The "[ 下单 ]" button of a row, null past the rows.
    QPushButton *placeButton(int row) const;
    void placeWithDetail(QNetworkReply *reply, const QVariantMap &group, QPointer<QPushButton> button);
    void placed(QNetworkReply *reply);
    // A message over the window that stays until it is closed.
    void warn(const QString &text);

    QList<QPair<QString, bool>> m_checks;
    QPointer<LocaOrderMainWgt> m_page;
    TipLabel *m_toast = nullptr;
};

#endif // LOCALORDERMAINTABLEVIEW_H
