#ifndef POPUPVIEW_H
#define POPUPVIEW_H

#include <QMap>
#include <QTableView>

class QSortFilterProxyModel;
class QStandardItemModel;

// The product list that drops down under a product search box: ids in a
// hidden column, names filtered by what is typed.
class PopupView : public QTableView
{
    Q_OBJECT

public:
    PopupView();

    // Fills the list from the text of a "load_all_product" reply; a text
    // that does not parse changes nothing.
    void loadFromText(const QString &text);
    // Offline filling: an empty list, then one row at a time.
    void startList();
    void appendRow(const QString &id, const QString &name);

    QString nameOf(const QString &id) const { return m_names.value(id); }
    // Text of a column of the current row (empty when there is none).
    QString currentText(int column) const;
    int rowCountAdded() const { return m_rows; }

signals:
    void selected(const QString &id, const QString &name);

public slots:
    void filter(const QString &text);
    void doClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setModel(QStandardItemModel *model);
    void choose(bool closeIt);

    QMap<QString, QString> m_names;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    int m_rows = 0;
};

#endif // POPUPVIEW_H
