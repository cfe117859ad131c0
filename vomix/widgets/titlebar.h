#ifndef TITLEBAR_H
#define TITLEBAR_H

#include <QPoint>
#include <QWidget>

#include <optional>

class Button;
class QHBoxLayout;
class QLabel;

// The caption strip of the program's frameless windows and dialogs.
// Dragging it moves its parent when the parent is a window of its own; a
// panel laid over another window stays where it is (see setMovesEmbedded),
// and so does a window that fills the screen. A double click maximises the
// parent window or brings it back to its normal size. The close button
// closes only the parent in dialog mode; in main mode it asks whether to
// quit the program. In dialog mode Escape that nothing inside the parent
// took does what the close button does, while that button is there to
// press; a panel laid over another window takes the keys as it shows, so
// that Escape reaches it.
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
    // With `moves` on, dragging moves the parent even while it is a panel
    // laid over another window; off by default, so panels stay put.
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
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();
    // A window that fills its screen's work area, maximised or given that
    // geometry, has nowhere to go: a drag would only push it off screen.
    bool parentFillsScreen() const;
    // Escape stands for the close button only where a click on it could
    // close the parent, and never for the main mode's question to quit.
    bool leavesOnEscape() const;

    std::optional<QPoint> m_dragOrigin;
    QHBoxLayout *m_buttonRow = nullptr;
    QWidget *m_parentWindow = nullptr;
    Button *m_btnMin = nullptr;
    Button *m_btnClose = nullptr;
    Button *m_btnHelp = nullptr;
    QLabel *m_lblTitle = nullptr;
    int m_dialogMode = 0;
    bool m_movesEmbedded = false;
};

#endif // TITLEBAR_H
