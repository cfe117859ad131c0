#ifndef VXVIDEOEXTRACTOR_H
#define VXVIDEOEXTRACTOR_H

#include <QImage>
#include <QObject>
#include <QString>

class QVideoFrame;

// Keeps the frames a video player hands over: each one is announced as a
// picture and written over the one JPEG file given at construction. The
// frame is read by the Qt Multimedia plugin (MediaEngine); without it no
// frame is kept.
class VXVideoExtractor : public QObject
{
    Q_OBJECT

public:
    explicit VXVideoExtractor(const QString &savePath, QObject *parent = nullptr);

    QString savePath() const { return m_savePath; }

signals:
    void ImageExtracted(QImage image);

public slots:
    void SaveImage(const QVideoFrame &frame);

private:
    QString m_savePath;
};

#endif // VXVIDEOEXTRACTOR_H
