#ifndef SEARCHBOX_H
#define SEARCHBOX_H

#include <QWidget>

class QLabel;
class QLineEdit;

// The search field above the list screens: a magnifier joined to a line
// edit. Every change of the text is reported, and Return on its own.
class SearchBox : public QWidget
{
    Q_OBJECT

public:
    explicit SearchBox(QWidget *parent = nullptr);

    void setPlaceholderText(const QString &text);

    QLabel *pictureLabel() const { return m_picture; }
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void sSearchText(const QString &text);
    void searchEnterPressed(const QString &text);

public slots:
    void setText(const QString &text);
    QString text();
    void clear();
    void search(const QString &text);
    void enterPressed();

private:
    QLabel *m_picture = nullptr;
    QLineEdit *m_edit = nullptr;
    QString m_pictureStyle;
    QString m_editStyle;
};

#endif // SEARCHBOX_H
