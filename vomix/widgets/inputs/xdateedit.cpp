/*
 * Lets a day or a period be typed or moved a day at a time, with the text as the only source of
 * truth. Reading a date parses the text afresh, and m_start and m_end merely hold the last result.
 * The buttons go through step(), which parses, shifts and writes new text; that change triggers
 * parseDateChanged(), which announces the dates.
 */
#include "xdateedit.h"

#include "_lineedit.h"
#include "formwidgetresources.h"
#include "waitcursor.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace {
const char *const kDateFormat = "yyyy-MM-dd";
}

XDateEdit::XDateEdit(QWidget *parent)
    : QWidget(parent)
{
    FormWidgetResources::ensureLoaded();

    m_prev = new QToolButton(this);
    m_prev->setIcon(QIcon(QStringLiteral(":/images/time_left.png")));
    m_prev->setToolTip(tr("前一天"));
    m_edit = new _LineEdit(this);
    m_next = new QToolButton(this);
    m_next->setIcon(QIcon(QStringLiteral(":/images/time_right.png")));
    m_next->setToolTip(tr("后一天"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_prev);
    layout->addWidget(m_edit);
    layout->addWidget(m_next);
    setFixedWidth(195);

    m_edit->setText(QDate::currentDate().toString(QLatin1String(kDateFormat)));

    // Connected after the first text, so building the picker announces nothing.
    connect(m_edit, &QLineEdit::textChanged, this, &XDateEdit::parseDateChanged);
    connect(m_prev, &QToolButton::clicked, this, &XDateEdit::toPrev);
    connect(m_next, &QToolButton::clicked, this, &XDateEdit::toNext);
}

QString XDateEdit::separator()
{
    // The word passes through tr(), so a period's text can be parsed only under a translation
    // giving the same word as when it was written.
    return tr("至");
}

QString XDateEdit::periodText(const QDate &from, const QDate &to)
{
    return from.toString(QLatin1String(kDateFormat)) + separator()
           + to.toString(QLatin1String(kDateFormat));
}

bool XDateEdit::parseText(const QString &text, QDate *start, QDate *end)
{
    *start = QDate();
    *end = QDate();
    const QString sep = separator();
    if (!text.contains(sep)) {
        // A single day fills both ends: "2024-03-05" gives that date as start and end.
        const QDate day = QDate::fromString(text, QLatin1String(kDateFormat));
        if (!day.isValid())
            return false;
        *start = day;
        *end = day;
        return true;
    }
    // Empty parts are kept, so a missing end still counts as a part and fails as an invalid date.
    // A failed parse leaves both results invalid, as they were reset at the top.
    const QStringList parts = text.split(sep, Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    const QDate first = QDate::fromString(parts.at(0), QLatin1String(kDateFormat));
    const QDate second = QDate::fromString(parts.at(1), QLatin1String(kDateFormat));
    if (!first.isValid() || !second.isValid())
        return false;
    *start = first;
    *end = second;
    return true;
}

void XDateEdit::parse()
{
    parseText(m_edit->text(), &m_start, &m_end);
}

QDate XDateEdit::startDate()
{
    parse();
    return m_start;
}

QDate XDateEdit::endDate()
{
    parse();
    return m_end;
}

QString XDateEdit::startDateText()
{
    return startDate().toString(QLatin1String(kDateFormat));
}

QString XDateEdit::endDateText()
{
    return endDate().toString(QLatin1String(kDateFormat));
}

void XDateEdit::setDates(const QDate &from, const QDate &to)
{
    // A period of one day is written in the short form, which parseText() reads back as two equal
    // dates.
    if (from == to)
        m_edit->setText(from.toString(QLatin1String(kDateFormat)));
    else
        m_edit->setText(periodText(from, to));
}

void XDateEdit::parseDateChanged()
{
    parse();
    // This runs at each edit, so half-typed text is announced with two invalid dates and receivers
    // must expect them.
    emit sDateChanged(m_start, m_end);
}

void XDateEdit::step(int days)
{
    WaitCursor wait;
    parse();
    // Both ends move together, so a period keeps its length: 1 to 5 March becomes 2 to 6 March for
    // +1. Directly connected receivers of sDateChanged run inside this call, before
    // wait.restore(). Unparsable text gives two invalid dates, which leaves the field empty.
    setDates(m_start.addDays(days), m_end.addDays(days));
    wait.restore();
}

void XDateEdit::toPrev()
{
    step(-1);
}

void XDateEdit::toNext()
{
    step(1);
}
