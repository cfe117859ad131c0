#include "focusring.h"

#include "focusmark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

namespace {

QPointer<FocusRing> theRing;

// Where the mark lies: a dialog laid inside its window keeps itself above
// the rest of that window, so a mark beside it in the window would end up
// beneath it; inside the outermost such dialog it lies above its buttons.
QWidget *markHost(QWidget *target)
{
    QWidget *window = target->window();
    QWidget *host = window;
    for (QWidget *w = target->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<QDialog *>(w))
            host = w;
    }
    return host;
}

// The widget's part its parents let show, in the mark host's coordinates.
QRect shownPart(QWidget *target, QWidget *host)
{
    QRect shown(target->mapTo(host, QPoint(0, 0)), target->size());
    for (QWidget *parent = target->parentWidget(); parent && parent != host; parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(host, QPoint(0, 0)), parent->size());
    return shown & host->rect();
}

// A panel of the window laid over the widget's middle hides it from the user.
bool underAPanel(QWidget *target, QWidget *host, const QRect &shown)
{
    if (shown.isEmpty())
        return false;
    const QWidget *over = host->childAt(shown.center());
    return over && over != target && !target->isAncestorOf(over);
}

// The innermost scroll area whose contents hold the widget.
QScrollArea *scrolledIn(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(widget))
            return area;
    }
    return nullptr;
}

// Scrolls every scroll area the widget lies in so that it shows: Tab into
// an area from outside it does not scroll it on its own.
void bringIntoView(QWidget *widget)
{
    // the margins a Tab inside the area scrolls by
    for (QWidget *inner = widget; QScrollArea *area = scrolledIn(inner); inner = area)
        area->ensureWidgetVisible(widget);
}

// Nothing of it can be seen: no size of its own, nothing of it inside its
// parents and its window (a panel slid off the window's edge), or a panel
// over it. What a scroll area holds shows once scrolled to.
bool outOfSight(QWidget *widget)
{
    if (widget->isWindow())
        return false;
    if (widget->width() <= 0 || widget->height() <= 0)
        return true;
    if (QScrollArea *area = scrolledIn(widget))
        return outOfSight(area);
    QWidget *host = markHost(widget);
    const QRect shown = shownPart(widget, host);
    return shown.isEmpty() || underAPanel(widget, host, shown);
}

bool takesTab(QWidget *widget, const QWidget *window)
{
    return widget->window() == window && !widget->focusProxy() && widget->isVisible() && widget->isEnabled()
           && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !outOfSight(widget);
}

// A list or table whose cells the keys cannot edit: Tab leaves it, the
// arrows move between its cells. A grid edited cell by cell keeps Tab.
bool readOnlyView(const QAbstractItemView *view)
{
    if (!view->tabKeyNavigation())
        return false;
    if (view->editTriggers() == QAbstractItemView::NoEditTriggers || !view->model())
        return true;
    QModelIndex cell = view->currentIndex();
    if (!cell.isValid())
        cell = view->model()->index(0, 0, view->rootIndex());
    return !cell.isValid() || !(view->model()->flags(cell) & Qt::ItemIsEditable);
}

void dropStyleFocusFrames(QWidget *window)
{
    // Qt marks a window once a Tab went through it and never unmarks it;
    // from then on the style framed every button clicked in it, in the
    // highlight colour, as if the keys had brought the focus there
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    if (QWidget *focus = window->focusWidget())
        focus->update();
}

} // namespace

FocusRing::FocusRing(QObject *parent)
    : QObject(parent)
{
}

void FocusRing::install()
{
    if (theRing || !qApp)
        return;
    theRing = new FocusRing(qApp);
    qApp->installEventFilter(theRing);
    // the focus leaving the program's windows arrives as no widget at all
    connect(qApp, &QApplication::focusChanged, theRing, [](QWidget *, QWidget *now) {
        if (!now && theRing)
            theRing->forget();
    });
}

void FocusRing::uninstall()
{
    if (!theRing)
        return;
    theRing->forget();
    delete theRing->m_mark.data();
    delete theRing.data();
}

void FocusRing::tabTaken()
{
    if (theRing)
        theRing->m_lastKeyWasTab = true;
}

FocusRing *FocusRing::instance()
{
    return theRing;
}

QWidget *FocusRing::markedWidget() const
{
    return m_mark && m_mark->isVisible() ? m_target.data() : nullptr;
}

FocusMark *FocusRing::mark() const
{
    return m_mark;
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // the last key pressed: a window made active after it (a dialog
        // of its own) takes the focus when the Tab is long let go
        const int key = static_cast<QKeyEvent *>(event)->key();
        m_lastKeyWasTab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        if (!m_lastKeyWasTab)
            break;
        if (!(static_cast<QKeyEvent *>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (auto *view = qobject_cast<QAbstractItemView *>(watched)) {
                if (readOnlyView(view))
                    view->setTabKeyNavigation(false);
            }
        }
        break;
    }
    case QEvent::FocusIn: {
        Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Qt hands the focus on "as by Tab" when the focused widget hides or
        // is turned off (a page switched by a click, a table off while it
        // sends): no key led it there
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !m_lastKeyWasTab)
            reason = Qt::OtherFocusReason;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            m_byKeyboard = true;
        else if (reason == Qt::MouseFocusReason)
            m_byKeyboard = false;
        if (!watched->isWidgetType() || watched != QApplication::focusWidget())
            break;
        // Tab stops only where the user can see: a control under a panel
        // laid over it, without any size or outside its window passes the
        // focus on; one in a scroll area is scrolled to first
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            bringIntoView(static_cast<QWidget *>(watched));
            if (passOn(static_cast<QWidget *>(watched), reason == Qt::TabFocusReason))
                return true;
        }
        focusMoved(static_cast<QWidget *>(watched));
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_lastKeyWasTab = false;
        // the mouse leads now: a ring left where the keys were would mislead
        m_byKeyboard = false;
        forget();
        if (watched->isWidgetType())
            dropStyleFocusFrames(static_cast<QWidget *>(watched)->window());
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
        if (leadsTo(watched))
            follow();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        // a panel laid over the widget, or taken away from it, in its window
        if (leadsTo(watched) || coversPart(watched))
            follow();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool FocusRing::leadsTo(QObject *watched) const
{
    if (!m_target || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    return widget == m_target || widget->isAncestorOf(m_target);
}

bool FocusRing::coversPart(QObject *watched) const
{
    if (!m_target || !watched->isWidgetType() || watched == m_mark)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    return !widget->isWindow() && widget->window() == m_target->window();
}

bool FocusRing::passOn(QWidget *reached, bool forward)
{
    if (!outOfSight(reached))
        return false;
    const QWidget *window = reached->window();
    QWidget *next = reached;
    // once round the chain at most: with nothing else in sight it stays
    for (int step = 0; step < 10000; ++step) {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        if (!next || next == reached)
            return false;
        if (takesTab(next, window)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void FocusRing::focusMoved(QWidget *now)
{
    forget();
    if (!m_byKeyboard)
        return;
    m_target = now;
    connect(m_target, &QObject::destroyed, this, &FocusRing::hideMark);
    follow();
}

void FocusRing::forget()
{
    if (m_target)
        disconnect(m_target, &QObject::destroyed, this, nullptr);
    m_target = nullptr;
    hideMark();
}

void FocusRing::follow()
{
    QWidget *target = m_target;
    if (!target || target->isWindow() || !target->isVisible()) {
        hideMark();
        return;
    }
    QWidget *window = target->window();
    // a window inside a graphics scene has no pixels of its own to draw on
    if (window->graphicsProxyWidget()) {
        hideMark();
        return;
    }

    // the part of the widget its parents let show
    QWidget *host = markHost(target);
    const QRect shown = shownPart(target, host);
    // a panel that fills its window is no control to point at
    if (shown.isEmpty() || shown.contains(host->rect())) {
        hideMark();
        return;
    }
    // nor is a widget under a panel laid over it: the ring would lie on the panel
    if (underAPanel(target, host, shown)) {
        hideMark();
        return;
    }

    if (m_mark && m_mark->parentWidget() != host) {
        m_mark->hide();
        m_mark->deleteLater();
    }
    if (!m_mark || m_mark->parentWidget() != host)
        m_mark = new FocusMark(host);
    const int margin = FocusMark::Margin;
    m_mark->setGeometry(shown.adjusted(-margin, -margin, margin, margin) & host->rect());
    m_mark->raise();
    m_mark->show();
    m_mark->update();
}

void FocusRing::hideMark()
{
    if (m_mark)
        m_mark->hide();
}
