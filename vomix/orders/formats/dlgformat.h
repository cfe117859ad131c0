#ifndef DLGFORMAT_H
#define DLGFORMAT_H

#include <QDialog>
#include <QList>
#include <QVariantList>

class Button;
class CFormatField;
class COrderFormat;
class OrderTableView;
class QAction;
class QPoint;
class QStandardItem;

// The order formats of the older order module in one table: a row per
// custom format, its title, the fixed columns (the same records in every
// row), then the format's own columns. Cell edits go straight into the
// records; allFormats() and fixFormats() give the lists to post back.
class DlgFormat : public QDialog
{
    Q_OBJECT

public:
    explicit DlgFormat(QWidget *parent = nullptr);
    ~DlgFormat() override;

    // Reads the custom formats and rebuilds the table; false (the editor
    // unchanged) when the reply is missing or unreadable, or when the fixed
    // columns could not be read, since posting the editor then would wipe
    // them on the server.
    bool loadFormats();
    QVariantList allFormats() const;
    QVariantList fixFormats() const;

    // Posts both lists ("reset_all_formats", then "reset_fix_formats"),
    // each post ending after the command time-out. Stops at the first
    // list that cannot be written or reply that is not "yes"; true only
    // when both were taken.
    static bool postFormats(const QVariantList &allFormats, const QVariantList &fixFormats);

    OrderTableView *table() const { return m_table; }
    const QList<COrderFormat *> &formats() const { return m_formats; }
    const QList<CFormatField *> &fixedFields() const { return m_fixedFields; }
    // The record a cell points at: the row's format in column 0, a field
    // elsewhere; null for a cell without one or out of range.
    static void *cellObject(const OrderTableView *view, int row, int column);

public slots:
    void doAddColumn();
    void doCellContextMenu(int row, int column, const QPoint &pos);
    void doMoveNext();
    void doMovePrev();
    void doInsertColumn();
    void doAddFormat();
    void doSetOption();
    void doItemChanged(QStandardItem *item);
    void doConfirm();
    void doCancel();
    void doDelete();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    bool loadFixedFormats();
    void initHeaders();
    void fillRow(COrderFormat *format, int row);
    bool firstSelected(int *row, int *column) const;
    bool isCustomColumn(int column) const;
    int fixedCount() const { return m_fixedFields.size(); }
    void moveField(int row, int column);

    OrderTableView *m_table = nullptr;
    Button *m_btnAddColumn = nullptr;
    Button *m_btnAddFormat = nullptr;
    Button *m_btnDelete = nullptr;
    Button *m_btnConfirm = nullptr;
    Button *m_btnCancel = nullptr;
    Button *m_btnClose = nullptr;

    QAction *m_actMovePrev = nullptr;
    QAction *m_actMoveNext = nullptr;
    QAction *m_actAddFormat = nullptr;
    QAction *m_actInsertColumn = nullptr;
    QAction *m_actAddColumn = nullptr;
    QAction *m_actSetOption = nullptr;

    QList<CFormatField *> m_fixedFields;
    bool m_fixedLoaded = false;
    QList<COrderFormat *> m_formats;
    bool m_editHandling = false;
};

#endif // DLGFORMAT_H
