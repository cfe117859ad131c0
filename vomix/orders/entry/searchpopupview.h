#ifndef SEARCHPOPUPVIEW_H
#define SEARCHPOPUPVIEW_H

#include <QTableView>
#include <QVariantList>

class QSortFilterProxyModel;
class QStandardItemModel;

// What the search pop-up lists have in common: a frameless list under a
// search box, filtered over all columns while the user types, that hands
// the chosen row on by click or Return. The rows and the signal carrying
// the choice are the subclass's.
class SearchPopupView : public QTableView
{
    Q_OBJECT

public:
    QString currentText(int column) const;

    QStandardItemModel *sourceModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }

public slots:
    void filter(const QString &text);
    void doClick();

protected:
    // `nameColumn` is the column the filter makes current.
    explicit SearchPopupView(int nameColumn, QWidget *parent = nullptr);

    // The JSON list of a reply; warns the user when the reply is no JSON.
    static bool readRows(const QString &json, QVariantList &rows);
    // Shows `model` (filled, or empty after a bad reply) in place of the old one.
    void installModel(QStandardItemModel *model);
    virtual void emitSelected() = 0;

    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    const int m_nameColumn;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
};

#endif // SEARCHPOPUPVIEW_H
