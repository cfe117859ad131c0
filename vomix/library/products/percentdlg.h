#ifndef PERCENTDLG_H
#define PERCENTDLG_H

#include <QDialog>
#include <QString>

#include "waitcursor.h"

class Button;
class QLabel;
class QNetworkReply;
class QSlider;
class TitleBar;

// Sets a product's percent value on a slider and stores it on the server.
class PercentDlg : public QDialog
{
    Q_OBJECT

public:
    explicit PercentDlg(QWidget *parent = nullptr);

    void setProductId(const QString &id) { m_productId = id; }
    QString productId() const { return m_productId; }
    void setPercent(int value);
    int percent() const;

signals:
    // The slider moved, for an owner that follows the value as it changes.
    void sWidChange(int value);

public slots:
    void confirm();

private:
    void saveDone(QNetworkReply *reply);
    void showFailure(const QString &content);

    TitleBar *m_title = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_lbValue = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
    QString m_productId;
    WaitCursor m_wait{ WaitCursor::Later };
};

#endif // PERCENTDLG_H
