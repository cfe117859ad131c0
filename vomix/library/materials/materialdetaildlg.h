#ifndef MATERIALDETAILDLG_H
#define MATERIALDETAILDLG_H

#include "loadserial.h"

#include <QDialog>

class Button;
class DetailAddView;
class MaterialDetailDlgUtil;
class QLineEdit;
class QTextEdit;
class TitleBar;
class UploadThread;

// The detail of one material: a description, the maker, a telephone and
// any number of photos. Saving makes one detail record per photo on the
// server and hands each photo to the upload queue.
class MaterialDetailDlg : public QDialog
{
    Q_OBJECT

public:
    explicit MaterialDetailDlg(QWidget *parent = nullptr);
    ~MaterialDetailDlg() override;

    // Empties the dialog and loads the stored detail of material `bid`.
    void loadDetail(const QString &bid);

    bool isChanged() const { return m_changed; }

public slots:
    void setupDetail(const QString &content);
    void doAdd();
    void doSave();
    void contentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void removeAddTile();
    void uploadPhoto(const QString &path, UploadThread *queue);

    TitleBar *m_title = nullptr;
    QLineEdit *m_letFactory = nullptr;
    QLineEdit *m_letTelephone = nullptr;
    QTextEdit *m_txtCase = nullptr;
    DetailAddView *m_view = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnCancel = nullptr;

    MaterialDetailDlgUtil *m_util;
    QString m_bid;
    // the record the last add-detail answer named; photos upload under it
    QString m_detailId = QStringLiteral("-1");
    bool m_changed = false;
    // counts loads and fillings, so that a filling that waited for a picture
    // sees whether another began meanwhile
    LoadSerial m_fills;
};

#endif // MATERIALDETAILDLG_H
