/*
 * Turns a click on the field into a date text. Releasing the mouse opens the preset menu, and its
 * actions all run changeDate, which recognises the choice by its text. A preset is written at
 * once; the other two choices open the calendar window, whose sOk signal sets the text.
 */
#include "_lineedit.h"

#include "_calendarselector.h"
#include "xdateedit.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

_LineEdit::_LineEdit(XDateEdit *parent)
    : QLineEdit(parent)
{
    setMinimumWidth(150);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);

    m_calendar = new _CalendarSelector();
    connect(m_calendar, &_CalendarSelector::sOk, this, &QLineEdit::setText);
    m_calendar->hide();

    m_menu = new QMenu(this);
    // changeDate and presetText compare against these wordings, so a changed text must be changed
    // there too.
    const QStringList presets{tr("今天"), tr("过去7天"), tr("这个月1号到今天"), tr("今年开始到今天"),
                              tr("上个月"), tr("指定某天 > "), tr("时间段 > ")};
    for (const QString &text : presets) {
        QAction *action = m_menu->addAction(text);
        connect(action, &QAction::triggered, this, &_LineEdit::changeDate);
    }
}

_LineEdit::~_LineEdit()
{
    delete m_calendar; // a top-level window of its own
}

// A text that matches no branch gives the period from today to today.
QString _LineEdit::presetText(const QString &text, const QDate &today)
{
    if (text.contains(tr("指定某天")) || text.contains(tr("时间段")))
        return QString();
    QDate start = today;
    QDate end = today;
    if (text == tr("过去7天")) {
        start = today.addDays(-7);
    } else if (text.contains(tr("1号到今天"))) {
        start = QDate(today.year(), today.month(), 1);
    } else if (text.contains(tr("今年开始"))) {
        start = QDate(today.year(), 1, 1);
    } else if (text.contains(tr("上个月"))) {
        // The day before the 1st is the end of last month. On 15 January that is 31 December, so
        // the start takes its year from end, not from today.
        const QDate first(today.year(), today.month(), 1);
        end = first.addDays(-1);
        start = QDate(end.year(), end.month(), 1);
    }
    if (text == tr("今天"))
        return today.toString(QStringLiteral("yyyy-MM-dd"));
    return XDateEdit::periodText(start, end);
}

void _LineEdit::changeDate()
{
    // sender() is null when the slot is called directly, and then nothing changes.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString text = action->text();
    if (text.contains(tr("指定某天"))) {
        showOneDate();
        return;
    }
    if (text.contains(tr("时间段"))) {
        showDateScope();
        return;
    }
    setText(presetText(text, QDate::currentDate()));
}

void _LineEdit::showOneDate()
{
    showCalendar(1);
}

void _LineEdit::showDateScope()
{
    showCalendar(2);
}

void _LineEdit::showCalendar(int mode)
{
    m_calendar->setMode(mode);
    m_calendar->move(mapToGlobal(QPoint(-20, 60)));
    m_calendar->exec();
    activateWindow();
}

void _LineEdit::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    QLineEdit::mousePressEvent(event);
}

void _LineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The flag is cleared before the menu opens, because exec() runs its own event loop and more
    // mouse events may arrive meanwhile.
    const bool pressed = m_pressed;
    m_pressed = false;
    if (pressed) {
        m_menu->move(mapToGlobal(QPoint(0, 20)));
        m_menu->exec();
    }
}
