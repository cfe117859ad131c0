#ifndef CROPWIDGET_H
#define CROPWIDGET_H

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class CropView;
class HttpFile;
class QLabel;
class ShowFullView;
class TitleBar;

// Full-screen window for cutting product pictures out of a photo: the user
// drags a four-cornered frame over it, adjusts the corners and confirms with
// a product name. The cut-out, rectified to a rectangle, leaves through
// cropDone(); the area cut stays whited out on the photo.
class CropWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CropWidget(QWidget *parent = nullptr);

    // Shows a local picture. When it cannot be read and a remote address is
    // set, the fallback picture shows while the remote one downloads to `path`;
    // a download that fails leaves the fallback in place.
    void loadPicture(const QString &path);
    void setRemotePicture(const QString &address, const QString &fallbackPath);

    QString currentPicturePath() const { return m_picturePath; }
    CropView *view() const { return m_view; }
    // The cut-outs confirmed so far, the ones the preview steps through.
    QList<QImage> pictures() const { return m_pictures; }

signals:
    void cropDone(QImage picture, QString name);
    void sPreClick();
    void sNextClick();
    void setImgDone();

public slots:
    // Lets the outline detector propose a frame (see CropView::addCropItem).
    void doCrop();
    void doView();
    void doConfirm();
    void doDelete();
    void addCrop();
    void newItem();
    void preClick();
    void nextClick();
    void doDownloadProcess(qint64 received, qint64 total, HttpFile *file);
    void doClose();
    void downLoadDone();

private:
    void setFrameButtonsVisible(bool visible);
    void showListPicture();

    TitleBar *title = nullptr;
    QWidget *widget_2 = nullptr;
    CropView *m_view = nullptr;
    Button *btnBack = nullptr;
    QLabel *lblName = nullptr;
    Button *btnDel = nullptr;
    Button *btnYes = nullptr;
    Button *btnView = nullptr;
    Button *m_leftArrow = nullptr;
    Button *m_rightArrow = nullptr;

    QString m_picturePath;
    QString m_downloadPath;
    QString m_remoteAddress;
    QString m_fallbackPath;
    QPointer<HttpFile> m_download;
    ShowFullView *m_preview = nullptr;
    QList<QImage> m_pictures;
    int m_position = -1;
};

#endif // CROPWIDGET_H
