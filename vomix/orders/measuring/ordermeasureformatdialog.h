#ifndef ORDERMEASUREFORMATDIALOG_H
#define ORDERMEASUREFORMATDIALOG_H

#include <QMap>
#include <QVariantList>
#include <QWidget>

class OrderHttpRequestUtil;
class OrderMeasureFormatTableView;
class QPushButton;
class TipLabel;

// The list of measure formats over a dark cover of its parent: add, remove,
// rename and relate them; saved on the server first, then locally.
class OrderMeasureFormatDialog : public QWidget
{
    Q_OBJECT

public:
    explicit OrderMeasureFormatDialog(QWidget *parent);

    OrderMeasureFormatTableView *table() const { return m_table; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The toast with this text, null while it was never shown.
    TipLabel *toast(const QString &text) const { return m_toasts.value(text); }

signals:
    void saveMeasureFormat();

public slots:
    void onAddRowClicked(bool checked);
    void onRemoveRowClicked(bool checked);
    void onConfirmClicked(bool checked);
    void onCancelClicked(bool checked);
    void onDoRequestDone(QString action, QString content);

private:
    void loadMeasureFormats();
    bool storeMeasureFormats(const QVariantList &rows);
    void rereadMeasureFormats();
    void showToast(const QString &text);

    QPushButton *m_close = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    OrderMeasureFormatTableView *m_table = nullptr;
    OrderHttpRequestUtil *m_request = nullptr;
    QVariantList m_orderFormats;
    QVariantList m_rows;
    // The rows of the replace on its way: the answer stores these, not what
    // the table shows by then.
    QVariantList m_sentRows;
    QMap<QString, TipLabel *> m_toasts;
};

#endif // ORDERMEASUREFORMATDIALOG_H
