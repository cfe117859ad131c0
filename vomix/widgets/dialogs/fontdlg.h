/*
 * Declares a font picker that reports the confirmed font by signal and lets callers reach its
 * inner widgets.
 */
#ifndef FONTDLG_H
#define FONTDLG_H

#include <QFont>
#include <QWidget>

class Button;
class QFontDialog;
class TitleBar;

// The toolkit's font dialog in the program's own frame.
class FontDlg : public QWidget
{
    Q_OBJECT

public:
    explicit FontDlg(QWidget *parent = nullptr);

    void setCurrentFont(const QFont &font);

    // The four widgets handed out here stay owned by FontDlg, so the pointers must not outlive it.
    TitleBar *titleBar() const { return m_title; }
    QFontDialog *fontDialog() const { return m_dialog; }
    Button *confirmButton() const { return m_confirm; }
    Button *cancelButton() const { return m_cancel; }

signals:
    // Comes from okBtnClicked() alone, just before the widget closes.
    void sSelectedFont(const QFont &font);

public slots:
    void okBtnClicked();

private:
    TitleBar *m_title = nullptr;
    QFontDialog *m_dialog = nullptr;
    Button *m_confirm = nullptr;
    Button *m_cancel = nullptr;
};

#endif // FONTDLG_H
