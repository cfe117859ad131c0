#ifndef DLGCATELOGMANAGE_H
#define DLGCATELOGMANAGE_H

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// Adds, renames, deletes and rebinds the catalogues of one library kind
// ("style" or "bom"). Each change goes to the server at once; a change the
// server took is reported by a signal.
class DlgCatelogManage : public QDialog
{
    Q_OBJECT

public:
    explicit DlgCatelogManage(const QString &type, QWidget *parent = nullptr);

    void setCatelogs(const QList<int> &ids, const QMap<int, QString> &names);

    QListWidget *lstCatelog = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnBind = nullptr;
    QPushButton *btnClose = nullptr;

signals:
    void sAdded(QString type, int id, QString name);
    void sModified(QString type, int id, QString newName);
    void sDeleted(QString type, int id);

public slots:
    void doAdd();
    void doModify();
    void doDelete();
    void doBind();

private:
    bool nameTaken(const QString &name, const QListWidgetItem *except) const;
    // The row of a catalogue id, looked up again after a wait.
    QListWidgetItem *itemOf(int id) const;

    QString type;
};

#endif // DLGCATELOGMANAGE_H
