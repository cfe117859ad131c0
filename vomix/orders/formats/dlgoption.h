#ifndef DLGOPTION_H
#define DLGOPTION_H

#include <QDialog>
#include <QList>
#include <QPointer>

class Button;
class CFormatField;
class CFormatOption;
class OrderTableView;
class QAction;
class QLabel;
class QModelIndex;
class QPoint;
class QStandardItem;

// The option list of one column of an order format: a row per option with
// its title, its picture and its default and delete buttons. Edits of an
// option's title, picture and default mark go into the record at once;
// which options the field keeps is decided when the dialog is confirmed.
class DlgOption : public QDialog
{
    Q_OBJECT

public:
    explicit DlgOption(QWidget *parent = nullptr);
    ~DlgOption() override;

    // Runs the editor modally on the field. Accepted: the field keeps the
    // options of the dialog's rows down to the first untitled one, in row
    // order, and every other option is deleted. Otherwise the field keeps
    // its list. Returns whether it was accepted.
    static bool editOptions(CFormatField *field, QWidget *parent);

    // The format editor and this dialog share one style sheet.
    static void loadDialogStyle(QWidget *dialog);
    static void centrePanel(QWidget *screenBack, QWidget *titleBack, QWidget *contentBack);

    void setOptions(CFormatField *field, const QList<CFormatOption *> &options);
    QList<CFormatOption *> options() const;
    void setTitle(const QString &title);
    OrderTableView *table() const { return m_table; }

public slots:
    void doDelete();
    void doSetDefault();
    void doRowDoubleClicked(const QModelIndex &index);
    void doItemChanged(QStandardItem *item);
    void doCellContextMenu(int row, int column, const QPoint &pos);
    void doConfirm();
    void doAdd();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void addRow(CFormatOption *option, int row);
    void choosePicture(int row);
    int rowOf(const CFormatOption *option) const;
    CFormatOption *optionOf(const QObject *button) const;
    void markDefault(CFormatOption *chosen, bool toggle);

    OrderTableView *m_table = nullptr;
    QLabel *m_lblTitle = nullptr;
    Button *m_btnAdd = nullptr;
    Button *m_btnConfirm = nullptr;
    Button *m_btnCancel = nullptr;
    Button *m_btnClose = nullptr;
    QAction *m_actSetDefault = nullptr;

    CFormatField *m_field = nullptr;
    bool m_editHandling = false;
    // the option whose title cell the context menu was opened on
    QPointer<CFormatOption> m_menuOption;
    // made here; deleted with the dialog unless the field took them
    QList<CFormatOption *> m_added;
};

#endif // DLGOPTION_H
