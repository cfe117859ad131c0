#ifndef VXIMAGESCROLLER_H
#define VXIMAGESCROLLER_H

#include <QStringList>
#include <QWidget>

class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QTimer;

// The picture carousel of the company introduction page: every 8 seconds
// the next picture slides in from the right over one second while the
// shown one slides out to the left. It keeps paths and loads a picture only
// when it slides in.
class VXImageScroller : public QWidget
{
    Q_OBJECT

public:
    explicit VXImageScroller(QWidget *parent = nullptr);

    void addImage(const QString &path);
    void clearImages();
    void showImage(int i);

    QStringList images() const { return m_images; }
    int index() const { return m_index; }
    // The timer's step, for tests that do not wait 8 seconds.
    void step();
    QTimer *stepTimer() const { return m_timer; }
    QLabel *shownLabel() const { return m_shown; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void swap();

    QStringList m_images;
    int m_index = 0;
    QLabel *m_shown = nullptr;
    QLabel *m_incoming = nullptr;
    QPropertyAnimation *m_out = nullptr;
    QPropertyAnimation *m_in = nullptr;
    QParallelAnimationGroup *m_group = nullptr;
    QTimer *m_timer = nullptr;
};

#endif // VXIMAGESCROLLER_H
