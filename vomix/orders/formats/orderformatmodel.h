#ifndef ORDERFORMATMODEL_H
#define ORDERFORMATMODEL_H

#include "loadserial.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class OrderDetail;
class OrderTable;
class QComboBox;
class QNetworkReply;
class QTableWidgetItem;
class TitleBar;

// Named lists of format rows kept on the server: load them all, edit the
// rows of one, save or delete it, and hand its rows to the format editor.
class OrderFormatModel : public QWidget
{
    Q_OBJECT

public:
    explicit OrderFormatModel(QWidget *parent = nullptr);
    ~OrderFormatModel() override;

    void loadModels();

    QStringList names() const { return m_names; }
    QVariantList records() const { return m_records; }
    OrderTable *table() const { return m_table; }
    QComboBox *comboBox() const { return m_comboBox; }
    OrderDetail *editor() const;

signals:
    void sSelectModel(const QVariantList &records);

public slots:
    void doAdd();
    void doDelete();
    void doInsert();
    void doUp();
    void doDown();
    void saveModel();
    void deleteModel();
    void doConfirm();
    void itemClick(QTableWidgetItem *item);
    void updateMap(const QVariantMap &record);
    void selectModel(const QString &name);

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);
    void saveDone(QNetworkReply *reply);
    void warn(const QString &text);
    void swapRows(int from, int to);

    TitleBar *m_title;
    OrderTable *m_table;
    QComboBox *m_comboBox;
    Button *m_btnAdd;
    Button *m_btnDelete;
    Button *m_btnInsert;
    Button *m_btnUp;
    Button *m_btnDown;
    Button *m_btnSave;
    Button *m_btnDeleteModel;
    Button *m_btnConfirm;
    Button *m_btnCancel;
    QPointer<OrderDetail> m_editor;
    // The value cell the option editor was opened for: its result lands
    // there, or nowhere once the row is gone.
    QPersistentModelIndex m_editorCell;
    QStringList m_names;
    QVariantList m_records;
    // only the newest load fills the window
    LoadSerial m_loads;
};

#endif // ORDERFORMATMODEL_H
