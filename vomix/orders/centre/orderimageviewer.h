#ifndef ORDERIMAGEVIEWER_H
#define ORDERIMAGEVIEWER_H

#include <QMainWindow>

class FullView;
class QPushButton;

// One picture of an order line over the whole screen, fitted and zoomable,
// with a back button that closes the viewer.
class OrderImageViewer : public QMainWindow
{
    Q_OBJECT

public:
    explicit OrderImageViewer(QWidget *parent = nullptr);

    // A path that does not load shows an empty picture.
    void showImage(const QString &filePath);
    FullView *view() const { return m_view; }
    QPushButton *backButton() const { return m_backButton; }

public slots:
    void onBackClicked(bool checked);

private:
    FullView *m_view = nullptr;
    QPushButton *m_backButton = nullptr;
};

#endif // ORDERIMAGEVIEWER_H
