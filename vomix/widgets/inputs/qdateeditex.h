#ifndef QDATEEDITEX_H
#define QDATEEDITEX_H

#include <QDateEdit>
#include <QScopedPointer>

class QDateEditExPrivate;

// A date edit that may show no date. A nullable edit given an invalid date
// goes empty (its text is empty, it keeps its last date inside); typing a
// digit or opening the calendar fills today again, Backspace over the whole
// text empties it.
class QDateEditEx : public QDateEdit
{
    Q_OBJECT
    Q_PROPERTY(bool nullable READ isNullable WRITE setNullable)

public:
    explicit QDateEditEx(QWidget *parent = nullptr);
    ~QDateEditEx() override;

    bool isNullable() const;
    void setNullable(bool enable);
    // True while the edit shows no date.
    bool isNull() const;
    // Anything goes while the edit is empty.
    QValidator::State validate(QString &input, int &pos) const override;

public slots:
    void setDate(const QDate &date);
    void setDateTime(const QDateTime &dateTime);
    void setTime(const QTime &time);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setNull(bool null);

    QScopedPointer<QDateEditExPrivate> d;
};

#endif // QDATEEDITEX_H
