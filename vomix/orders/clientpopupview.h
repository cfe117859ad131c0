#ifndef CLIENTPOPUPVIEW_H
#define CLIENTPOPUPVIEW_H

#include <QTableView>

class QSortFilterProxyModel;
class QStandardItemModel;

// The pop-up list under the client search box: the factory's recent
// clients, filtered over all columns while the user types.
class ClientPopupView : public QTableView
{
    Q_OBJECT

public:
    explicit ClientPopupView(QWidget *parent = nullptr);

    // The reply of "load_all_recent_clients" (a JSON list of clients).
    void setClients(const QString &json);
    QString currentText(int column) const;

    QStandardItemModel *sourceModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }

signals:
    void selected(const QString &uid, const QString &cid, const QString &username);

public slots:
    void filter(const QString &text);
    void doClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void emitSelected();

    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
};

#endif // CLIENTPOPUPVIEW_H
