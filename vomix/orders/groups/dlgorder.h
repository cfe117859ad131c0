#ifndef DLGORDER_H
#define DLGORDER_H

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class COrderLine;
class DlgOrderImage;
class DlgOrderMore;
class OrderHeaderView;
class OrderTableView;
class QCheckBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QRect;

// The lines of one order group of the older order module, in columns of
// the factory's fixed order format. Made once by the order-group list and
// refilled for every group it opens; "订单" only hides it again.
class DlgOrder : public QWidget
{
    Q_OBJECT

public:
    DlgOrder(const QRect &rect, QWidget *parent = nullptr);
    ~DlgOrder() override;

    // The group's format (its "title" names the group) and lines as the
    // server answered them; the customer goes into the export.
    void setGroup(const QVariantMap &groupFormat, const QVariantList &lines, const QString &customer);

    OrderTableView *table() const { return m_table; }
    OrderHeaderView *header() const { return m_header; }
    const QList<QCheckBox *> &checkBoxes() const { return m_checkBoxes; }
    DlgOrderImage *imageDialog() const;
    DlgOrderMore *moreDialog() const { return m_moreDialog; }

public slots:
    void doExport();
    void doRowDoubleClicked(const QModelIndex &index);
    void setCheckBoxListState(bool checked);
    void updateHeaderCheckBoxState(bool checked);

private slots:
    void on_btn_back_clicked();

private:
    static constexpr int PictureColumn = 1;
    static constexpr int FirstValueColumn = 2;
    static constexpr int CheckColumnWidth = 70;
    static constexpr int RowHeight = 90;

    void setupForm();
    void clearLines();
    void loadShownFields(QStringList *headers);
    void loadFieldNames();
    void adjustTable();
    void buildCheckBoxes();

    OrderTableView *m_table = nullptr;
    OrderHeaderView *m_header = nullptr;
    QPushButton *m_btnBack = nullptr;
    QLabel *m_title = nullptr;
    Button *m_btnExport = nullptr;

    QList<COrderLine *> m_lines;
    // the fixed columns by field id; their ids in ascending order are the
    // value columns
    QMap<int, QString> m_shownFields;
    // every field of every custom format by id
    QMap<int, QString> m_fieldNames;
    QString m_customer;

    // by row; their containers are the index widgets of column 0
    QList<QCheckBox *> m_checkBoxes;

    // The picture dialog sits on our parent's parent, so it is ours to
    // delete; the details dialog is our child.
    QPointer<DlgOrderImage> m_imageDialog;
    DlgOrderMore *m_moreDialog = nullptr;
};

#endif // DLGORDER_H
