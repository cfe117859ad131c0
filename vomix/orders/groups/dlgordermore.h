#ifndef DLGORDERMORE_H
#define DLGORDERMORE_H

#include <QDialog>

class OrderTableView;
class QPixmap;
class QPushButton;
class TitleBar;

// The further details of one order line, one row of a name and a content
// each: a text, or a picture with the text as its caption. Made once by
// the detail view and filled again for every line; closing only hides it.
class DlgOrderMore : public QDialog
{
    Q_OBJECT

public:
    explicit DlgOrderMore(QWidget *parent = nullptr);

    void clearRows();
    // A null picture puts the text alone into the content column.
    void addRow(const QString &name, const QString &text, const QPixmap &picture);

    OrderTableView *table() const { return m_table; }

private slots:
    void on_pushButton_clicked();

private:
    TitleBar *m_title = nullptr;
    QPushButton *m_closeButton = nullptr;
    OrderTableView *m_table = nullptr;
};

#endif // DLGORDERMORE_H
