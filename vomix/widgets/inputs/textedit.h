#ifndef TEXTEDIT_H
#define TEXTEDIT_H

#include <QTextEdit>

// A rich-text edit with a grey hint while it is empty and has no focus.
// The hint is kept here rather than in the inherited placeholder, because
// it is written into the content itself.
class TextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TextEdit(QWidget *parent = nullptr);

    void setPlaceholderText(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_placeholder;
};

#endif // TEXTEDIT_H
