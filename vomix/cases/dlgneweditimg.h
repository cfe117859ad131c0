/*
 * Declares a rename dialog that carries a picture's id unchanged from setImgId() to the signal
 * sent on confirm.
 */
#ifndef DLGNEWEDITIMG_H
#define DLGNEWEDITIMG_H

#include "caseoverlaydialog.h"

class QLineEdit;

// Asks for the new name of a photo.
class DLgNewEditImg : public CaseOverlayDialog
{
    Q_OBJECT

public:
    enum Status { EditImg = 2 };

    explicit DLgNewEditImg(QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_edit; }

public slots:
    void setImgId(int id) { m_id = id; }
    int ImgId() const { return m_id; }
    void setImgName(const QString &name);
    QString ImgName() const;
    void setStatus(DLgNewEditImg::Status status);

signals:
    // imgName is the raw text of the field and may be empty; a receiver that wants it without
    // outer blanks has to trim it.
    void sendImgIdAndName(int id, QString imgName);

protected slots:
    void onConfirmClicked() override;

private:
    QLineEdit *m_edit = nullptr;
    int m_id = 0;
};

#endif // DLGNEWEDITIMG_H
