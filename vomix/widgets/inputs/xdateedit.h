#ifndef XDATEEDIT_H
#define XDATEEDIT_H

#include <QDate>
#include <QWidget>

class QToolButton;
class _LineEdit;

// One day or a period of days, kept only as the field's text: "yyyy-MM-dd"
// or "yyyy-MM-dd至yyyy-MM-dd". Every change of the text is announced with the
// dates parsed from it.
class XDateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit XDateEdit(QWidget *parent = nullptr);

    QDate startDate();
    QDate endDate();
    QString startDateText();
    QString endDateText();
    void setDates(const QDate &from, const QDate &to);

    // The text and its parse; the separator written is the one looked for.
    static QString separator();
    static QString periodText(const QDate &from, const QDate &to);
    static bool parseText(const QString &text, QDate *start, QDate *end);

    _LineEdit *lineEdit() const { return m_edit; }
    QToolButton *prevButton() const { return m_prev; }
    QToolButton *nextButton() const { return m_next; }

signals:
    void sDateChanged(QDate start, QDate end);

public slots:
    void parseDateChanged();
    void toPrev();
    void toNext();

private:
    void parse();
    void step(int days);

    _LineEdit *m_edit = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QDate m_start;
    QDate m_end;
};

#endif // XDATEEDIT_H
