#ifndef XLINEEDIT_H
#define XLINEEDIT_H

#include <QLineEdit>
#include <QPointer>

#include "mycompleter.h"

class QModelIndex;

// The rounded search field of the order screens: bound to a word
// completer, it offers every word on focus and narrows them as one types.
class XLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit XLineEdit(QWidget *parent = nullptr);

    // Not owned; the caller keeps it.
    void setCompleter(MyCompleter *completer);
    MyCompleter *completer() const { return m_completer; }
    void setPlainStyle();

signals:
    void sFocused();
    void clicked();
    void sFinished();

public slots:
    void showPopupAll();
    void showPopupFilter();

private slots:
    void insertCompletion(const QString &completion);
    void insertCompletion(const QModelIndex &index);
    void doEditFinish();
    void doEditChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void showPopup(const QString &text);

    QPointer<MyCompleter> m_completer;
    bool m_pressed = false;
};

#endif // XLINEEDIT_H
