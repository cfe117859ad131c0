#ifndef ORDERREPORTWIDGET_H
#define ORDERREPORTWIDGET_H

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPainter;

// An order report rendered into a picture: saved as a JPEG under the
// order-group picture folder and shown there, or printed on one page.
class OrderReportWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderReportWidget(QWidget *parent = nullptr);

    void setReportPicture(const QPixmap &picture);
    QPixmap reportPicture() const { return m_picture; }
    // The file of the last export, empty before one.
    QString lastExport() const { return m_lastExport; }

    static QString exportFolder();
    // The picture as large as the page allows, its aspect kept.
    static void paintOnPage(QPainter &painter, const QImage &image);

signals:
    void sSendClicked();

public slots:
    void doExport();
    void doPrint();

private:
    QLabel *m_view;
    QPixmap m_picture;
    QString m_lastExport;
};

#endif // ORDERREPORTWIDGET_H
