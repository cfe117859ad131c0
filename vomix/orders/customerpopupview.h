#ifndef CUSTOMERPOPUPVIEW_H
#define CUSTOMERPOPUPVIEW_H

#include <QMap>
#include <QTableView>
#include <QVariant>

class QSortFilterProxyModel;
class QStandardItemModel;

// The pop-up list under the customer search box: every customer of the
// signed-in dealer, filtered over all columns while the user types.
class CustomerPopupView : public QTableView
{
    Q_OBJECT

public:
    explicit CustomerPopupView(QWidget *parent = nullptr);

    // The reply of "load_customer_quick" (a JSON list of customers).
    void setCustomers(const QString &json);
    QString idForName(const QString &name) const;
    QString currentText(int column) const;

    QStandardItemModel *sourceModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }

signals:
    void selected(const QString &id, const QString &name, const QString &qq);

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
    QMap<QString, QVariant> m_idByName;
};

#endif // CUSTOMERPOPUPVIEW_H
