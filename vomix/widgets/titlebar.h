#ifndef TITLEBAR_H
#define TITLEBAR_H

#include <QPoint>
#include <QWidget>

#include <optional>

class Button;
class QHBoxLayout;
class QLabel;

// The caption strip of the program's frameless windows and dialogs.
// Dragging it moves its parent (unless the parent is a panel laid over its
// window, see setMovesEmbedded). The close button closes only the parent in
// dialog mode; in main mode it asks whether to quit the program.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget *parent);

    void setTitle(const QString &title);
    QString title() const;
    void setDialogMode(int mode);
    int dialogMode() const { return m_dialogMode; }
    void hideButtons();
    void hideHelpButton();
    void hideMinButton();
    // A panel laid over the main window stays where it is: with `moves`
    // off, dragging moves the parent only while it is a window of its own.
    void setMovesEmbedded(bool moves) { m_movesEmbedded = moves; }

signals:
    void sCloseParent();

public slots:
    void closeWindows();
    void minimized();
    void doHelp();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<QPoint> m_dragOrigin;
    QHBoxLayout *m_buttonRow = nullptr;
    QWidget *m_parentWindow = nullptr;
    Button *m_btnMin = nullptr;
    Button *m_btnClose = nullptr;
    Button *m_btnHelp = nullptr;
    QLabel *m_lblTitle = nullptr;
    int m_dialogMode = 0;
    bool m_movesEmbedded = true;
};

#endif // TITLEBAR_H
