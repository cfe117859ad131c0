#ifndef ROOMADDDLG_H
#define ROOMADDDLG_H

#include "modaldialog.h"

#include <QVariantMap>

class Button;
class Catelog;
class QCheckBox;
class QNetworkReply;
class RoomAddView;
class TitleBar;

// The room picker: categories on the left, their rooms on the right. Ticks
// rooms across categories and hands them on with "确定", or, as a single
// pick, names the room clicked.
class RoomAddDlg : public ModalDialog
{
    Q_OBJECT

public:
    explicit RoomAddDlg(QWidget *parent = nullptr);

    void loadData(const QString &libraryId);
    void setCatelogOption();
    void setSelection(const QString &ids, const QString &names);
    void setMultiSelect(bool on);
    void setExtraData(const QVariantMap &map);

    RoomAddView *view() const { return m_view; }
    Catelog *catelog() const { return m_catelog; }
    QCheckBox *allBox() const { return m_ckbAll; }

signals:
    void sAddBom(QString ids, QString names, QVariantMap rooms);
    void sSelectRoom(QVariantMap room);
    void sShowMaterial();

public slots:
    void catelogClicked(const QString &cid);
    void yesClick();
    void enterMaterial();
    void loadDone();
    void loadRoomDone(QNetworkReply *reply);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();

    TitleBar *m_title = nullptr;
    Catelog *m_catelog = nullptr;
    QCheckBox *m_ckbAll = nullptr;
    QWidget *m_topRow = nullptr;
    RoomAddView *m_view = nullptr;
    QWidget *m_lbBottom = nullptr;
    Button *m_btnMaterial = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // ROOMADDDLG_H
