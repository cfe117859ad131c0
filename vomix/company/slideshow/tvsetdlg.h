#ifndef TVSETDLG_H
#define TVSETDLG_H

#include <QString>
#include <QWidget>

class Button;
class TVSetDlgUtil;
class TVSetModel;
class TVSetView;

// The set-up dialog of the older slideshow: the item list of a brand with
// the buttons to add items (from files or an album) and to delete them.
// In normal mode "添加" and "删除" show; "删除" switches to delete mode,
// where items are ticked and "确认删除" or "取消" end the mode.
class TVSetDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TVSetDlg(QWidget *parent = nullptr);

    void clearIsModified() { m_modified = false; }
    bool isModified() const { return m_modified; }
    QString brand() const { return m_brand; }
    TVSetModel *model() const;
    TVSetView *view() const { return m_view; }
    QWidget *addPanel() const { return m_addPanel; }
    QWidget *normalGroup() const { return m_normalGroup; }
    QWidget *deleteGroup() const { return m_deleteGroup; }

public slots:
    void loadData(const QString &brand);
    void loadDataDone(const QString &text);
    void doDelete();
    void doConfirmDelete();
    void DoCancelDelete();
    void doAdd();
    void closeUpload();
    void setIsModified();

signals:
    void sloadDataDone();

private:
    Button *makeButton(const QString &name, const QString &text, QWidget *parent);

    TVSetView *m_view = nullptr;
    TVSetDlgUtil *m_util = nullptr;
    QWidget *m_addPanel = nullptr;
    QWidget *m_normalGroup = nullptr;
    QWidget *m_deleteGroup = nullptr;
    Button *m_btnConfirmDelete = nullptr;
    QString m_brand;
    bool m_modified = false;
};

#endif // TVSETDLG_H
