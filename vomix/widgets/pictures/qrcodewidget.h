#ifndef QRCODEWIDGET_H
#define QRCODEWIDGET_H

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QUrl;

// A dark veil that a screen lays over itself to show one picture, usually a
// QR code, in the middle. It also keeps a set of pictures with their names,
// which doSave() exports into a workbook (or, where no workbook can be
// written, a folder of JPEG files) under "photo/qrcode" in the data folder.
class QRCodeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QRCodeWidget(QWidget *parent = nullptr);

    // Keeps the set to export and shows `picture`, then centres the viewer
    // on its parent, or on the desktop when it has none.
    void showImage(const QImage &picture, const QList<QImage> &pictures, const QStringList &names,
                   const QString &fileName);

    QString fileName() const { return m_fileName; }
    QList<QImage> pictures() const { return m_pictures; }
    QStringList names() const { return m_names; }

    // The code of `text` drawn black on white, `side` pixels square
    // (version chosen by the encoder, level Q, 8-bit, case-sensitive).
    // Null when the text cannot be encoded.
    static QImage codePicture(const QString &text, int side = 280);
    // A 280-pixel code of codePicture() on a white 300-pixel square, as
    // the share windows show it.
    static QImage framedCodePicture(const QImage &code);

    // Where exports go, with a trailing slash.
    static QString exportFolder();

    // How a folder is shown to the user: the program's one FolderOpener,
    // which tests replace so nothing really opens.
    using FolderOpener = std::function<bool(const QUrl &)>;
    static void setFolderOpener(const FolderOpener &opener);

public slots:
    void doSave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static void showInFileManager(const QString &path);
    // The panel as large as the picture with its margin and the bands above
    // and below it, within the veil.
    void fitPanel();

    // The veil's edge round the panel, and the panel's round the picture.
    static constexpr int PanelMargin = 12;
    static constexpr int PictureMargin = 20;
    // The way back's side, and the panel's edge round it.
    static constexpr int BackSide = 50;
    static constexpr int BandInset = 6;
    static constexpr QRgb PanelColour = 0xffebebeb;

    QLabel *m_picture = nullptr;
    QWidget *m_card = nullptr;
    QScrollArea *m_panel = nullptr;
    QSize m_panelSize;
    QString m_fileName;
    QStringList m_names;
    QList<QImage> m_pictures;
};

#endif // QRCODEWIDGET_H
