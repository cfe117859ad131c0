#ifndef SCANORDERADD_H
#define SCANORDERADD_H

#include "waitcursor.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class OrderAttrWidget;
class QLabel;
class QTextEdit;
class QVBoxLayout;
class ScanOrderAddUtil;
class Script;
class TitleBar;

// The edit form of one scanned order: the product's picture and name, one
// input per row of the product's order format (eight on the left, the rest
// on the right) and a note. Saving prices the order again with its formula
// script and hands the saved record on with sUpdateOrder.
class ScanOrderAdd : public QWidget
{
    Q_OBJECT

public:
    enum { BasicCount = 8 };

    explicit ScanOrderAdd(QWidget *parent = nullptr);
    ~ScanOrderAdd() override;

    void setOrder(const QVariantMap &order);
    QVariantMap order() const { return m_order; }

    QList<OrderAttrWidget *> basicInputs() const { return m_basic; }
    QList<OrderAttrWidget *> moreInputs() const { return m_more; }
    Button *saveButton() const { return m_btnSave; }

    // The product picture on the 200 × 300 canvas of the form.
    static QPixmap canvas(const QImage &picture);

public slots:
    void doSave();
    void doSaveDone(const QString &text);
    void loadOrderFormat(const QVariantList &formats);

signals:
    void sUpdateOrder(const QVariantMap &order);

private:
    void setupForm();

    TitleBar *m_title = nullptr;
    QLabel *m_photoView = nullptr;
    QLabel *m_photoInfo = nullptr;
    QVBoxLayout *m_layoutBasic = nullptr;
    QVBoxLayout *m_layoutMore = nullptr;
    QTextEdit *m_txtNote = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnClose = nullptr;

    ScanOrderAddUtil *m_util = nullptr;
    Script *m_script = nullptr;
    QVariantMap m_order;
    QString m_pid;
    QString m_id;
    QString m_pName;
    QList<OrderAttrWidget *> m_basic;
    QList<OrderAttrWidget *> m_more;
    // the order record as the save in flight sent it
    QVariantMap m_saving;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // SCANORDERADD_H
