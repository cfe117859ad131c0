#ifndef BACKSETDLG_H
#define BACKSETDLG_H

#include <QDialog>
#include <QPixmap>
#include <QString>

class Button;
class QComboBox;
class QLabel;

// Shows a background picture of the sign-in page (kind "1") or the main
// window (any other kind) over a dark veil, lets the user pick another file
// and a placement, and hands the choice to the opener, which uploads it.
class BackSetDlg : public QDialog
{
    Q_OBJECT

public:
    explicit BackSetDlg(QWidget *parent = nullptr);

    // `state` is a PublicFunc::ComposeMode.
    void setPicture(const QString &id, const QString &kind, const QString &url, int state);

    QString fileName() const { return m_fileName; }
    bool isNew() const { return m_isNew; }

    // The edge that a side longer than this is shrunk to when a file is chosen.
    static constexpr int MaxSide = 3000;

signals:
    void sChangeDone(QString fileName, QString type, int state, bool isNew = false);
    void sClose();

public slots:
    void doConfirm();
    void doUpload();
    void doClose();
    void changeState(int state);
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_lblTitle = nullptr;
    Button *m_btnClose = nullptr;
    QComboBox *m_cbxState = nullptr;
    Button *m_btnChange = nullptr;
    QLabel *m_lbImage = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;

    QString m_id;
    QString m_kind;
    QPixmap m_picture;
    QString m_fileName;
    bool m_isNew = false;
};

#endif // BACKSETDLG_H
