#ifndef DLGORDEREX_H
#define DLGORDEREX_H

#include <QList>
#include <QString>
#include <QWidget>

class DlgOrderImage;
class DlgOrderMore;
class OrderTableView;
class QModelIndex;

// A smaller view of order lines whose rows each hold a details text and a
// picture path: a double click on the picture column shows the picture, one
// on the last column the details dialog.
class DlgOrderEx : public QWidget
{
    Q_OBJECT

public:
    struct Record
    {
        QString details;
        QString picturePath;
    };

    explicit DlgOrderEx(QWidget *parent = nullptr);
    ~DlgOrderEx() override;

    // Appends a row for a record that the view keeps; returns the row.
    int addRow(const QString &details, const QString &picturePath);

    OrderTableView *table() const { return m_table; }
    DlgOrderImage *imageDialog() const { return m_imageDialog; }
    DlgOrderMore *moreDialog() const { return m_moreDialog; }

public slots:
    void doRowDoubleClicked(const QModelIndex &index);
    void doClickTotal();

private:
    static constexpr int PictureColumn = 1;

    OrderTableView *m_table = nullptr;
    QList<Record *> m_records;
    DlgOrderImage *m_imageDialog = nullptr;
    DlgOrderMore *m_moreDialog = nullptr;
};

#endif // DLGORDEREX_H
