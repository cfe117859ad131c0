/*
 * Adds an empty state to a date edit through a null flag kept beside the date that the base class
 * still holds. The setters turn an invalid value into that state when the edit is nullable, and a
 * valid one ends it. Painting and showing clear the text again while the flag is set, and the key,
 * focus and validation overrides bypass the base's section handling, which needs a date in the
 * text.
 */
#include "qdateeditex.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

class QDateEditExPrivate
{
public:
    bool null = false;
    bool nullable = false;
};

QDateEditEx::QDateEditEx(QWidget *parent)
    : QDateEdit(parent)
    , d(new QDateEditExPrivate)
{
}

QDateEditEx::~QDateEditEx() = default;

bool QDateEditEx::isNullable() const
{
    return d->nullable;
}

void QDateEditEx::setNullable(bool enable)
{
    d->nullable = enable;
    update();
}

bool QDateEditEx::isNull() const
{
    return d->null;
}

void QDateEditEx::setNull(bool null)
{
    d->null = null;
    if (!null)
        return;
    QLineEdit *edit = lineEdit();
    if (edit && !edit->text().isEmpty()) {
        // the spin box must not read the empty text back as a date
        const QSignalBlocker blocker(edit);
        edit->clear();
    }
}

void QDateEditEx::setDate(const QDate &date)
{
    // The base setter is not virtual, so a call through a QDateEdit pointer skips this null
    // handling.
    if (d->nullable && !date.isValid()) {
        setNull(true);
        return;
    }
    // The flag is dropped before the base writes its text; otherwise validate() would accept
    // anything and the next paint would clear the new date.
    setNull(false);
    QDateEdit::setDate(date);
}

void QDateEditEx::setDateTime(const QDateTime &dateTime)
{
    if (d->nullable && !dateTime.isValid()) {
        setNull(true);
        return;
    }
    setNull(false);
    QDateEdit::setDateTime(dateTime);
}

void QDateEditEx::setTime(const QTime &time)
{
    if (d->nullable && !time.isValid()) {
        setNull(true);
        return;
    }
    setNull(false);
    QDateEdit::setTime(time);
}

void QDateEditEx::keyPressEvent(QKeyEvent *event)
{
    if (d->nullable && d->null && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        setDateTime(QDateTime::currentDateTime()); // the digit then edits a real date
    if (event->key() == Qt::Key_Tab && d->nullable && d->null) {
        // Calling QAbstractSpinBox directly skips QDateEdit's own use of Tab for moving between
        // date sections.
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace && d->nullable) {
        QLineEdit *edit = lineEdit();
        // An edit that is already empty also matches, as both strings are empty, and simply stays
        // null.
        if (edit->selectedText() == edit->text()) {
            setDateTime(QDateTime());
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void QDateEditEx::mousePressEvent(QMouseEvent *event)
{
    // The flag is read before the base handles the press, since that press is what can open the
    // calendar.
    const bool wasNull = d->null;
    QDateEdit::mousePressEvent(event);
    if (d->nullable && wasNull && calendarWidget() && calendarWidget()->isVisible())
        setDateTime(QDateTime::currentDateTime());
}

void QDateEditEx::paintEvent(QPaintEvent *event)
{
    setNull(d->null);
    QDateEdit::paintEvent(event);
}

void QDateEditEx::showEvent(QShowEvent *event)
{
    QDateEdit::showEvent(event);
    setNull(d->null);
}

bool QDateEditEx::focusNextPrevChild(bool next)
{
    // An empty edit has no sections to step through, so focus goes straight to the neighbouring
    // widget.
    if (d->nullable && d->null)
        return QWidget::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

QValidator::State QDateEditEx::validate(QString &input, int &pos) const
{
    if (d->nullable && d->null)
        return QValidator::Acceptable;
    return QDateEdit::validate(input, pos);
}
