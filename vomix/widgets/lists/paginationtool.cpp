/*
 * Builds a row of page buttons from the owner's options and reports the current page with its
 * record range. setOptions rebuilds the row at once, while a click changes m_currentPage and
 * queues the rebuild. Either way rebuild replaces the controls and ends in markCurrentPage, which
 * emits pageChanged. m_commands maps each button to its command, a page number or one of the words
 * PREV, NEXT and CONFIRM.
 */
#include "paginationtool.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char *const kDisabledStyle = "color: #999; border-color: #999; background-color: #fff";

// Owners write the keys in lower case; the names themselves are upper case.
QVariant option(const QVariantMap &options, const char *key, bool *found)
{
    const QString name = QLatin1String(key);
    for (auto it = options.constBegin(); it != options.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return it.value();
        }
    }
    *found = false;
    return QVariant();
}

} // namespace

// Creates no controls: the row stays empty until the first setOptions.
PaginationTool::PaginationTool(QWidget *parent)
    : QWidget(parent)
    , m_linkTo(QStringLiteral("#"))
    , m_prevText(tr("Prev"))
    , m_nextText(tr("Next"))
    , m_ellipseText(tr("..."))
{
    m_layout = new QHBoxLayout(this);
}

// Options not given keep their earlier values. With a current page above 0, pageChanged is emitted
// before this returns, so a slot of that signal calling setOptions directly would recurse.
void PaginationTool::setOptions(const QVariantMap &options)
{
    bool found = false;
    QVariant v;
    auto number = [&](const char *key, int &field) {
        v = option(options, key, &found);
        if (found)
            field = v.toInt();
    };
    auto text = [&](const char *key, QString &field) {
        v = option(options, key, &found);
        if (found)
            field = v.toString();
    };
    auto flag = [&](const char *key, bool &field) {
        v = option(options, key, &found);
        if (found)
            field = v.toBool();
    };
    number("TOTAL_COUNT", m_totalCount);
    number("PER_PAGE_COUNT", m_perPageCount);
    number("DISPLAY_ITEM_COUNT", m_displayCount);
    number("CURRENT_PAGE", m_currentPage);
    number("EDGE_ITEM_COUNT", m_edgeCount);
    text("LINK_TO", m_linkTo);
    text("PREV_TEXT", m_prevText);
    text("NEXT_TEXT", m_nextText);
    text("ELLIPSE_TEXT", m_ellipseText);
    flag("SHOW_PREV_ALWAYS", m_showPrev);
    flag("SHOW_NEXT_ALWAYS", m_showNext);
    flag("LOAD_FIRST_PAGE", m_loadFirstPage);
    rebuild();
}

// Just stored; it shows from the next rebuild on, so set it before setOptions.
void PaginationTool::setCurrentPageStyle(const QString &styleSheet)
{
    m_currentPageStyle = styleSheet;
}

void PaginationTool::rebuild()
{
    m_rebuildPending = false;

    const QList<QWidget *> old = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : old) {
        m_layout->removeWidget(w);
        delete w;
    }
    // The keys point to the buttons just deleted.
    m_commands.clear();
    m_pageBox = nullptr;

    // A page size below 1 has no pages rather than a division by zero.
    if (m_perPageCount < 1) {
        m_pageCount = 0;
    } else {
        // Rounds up: 95 records at 10 a page give 9 and a remainder, so 10 pages.
        m_pageCount = m_totalCount / m_perPageCount;
        if (m_totalCount % m_perPageCount)
            ++m_pageCount;
    }
    // The 0 stays when records arrive later, and page 0 emits no pageChanged, so the owner should
    // then pass CURRENT_PAGE as well.
    if (m_pageCount == 0)
        m_currentPage = 0;

    if (m_showPrev) {
        addButton(m_prevText, QStringLiteral("PREV"));
        if (m_currentPage <= 1) {
            QPushButton *prev = m_commands.key(QStringLiteral("PREV"));
            prev->setEnabled(false);
            prev->setStyleSheet(QLatin1String(kDisabledStyle));
        }
    }

    const int P = m_pageCount;
    const int E = m_edgeCount;
    // With 10 pages displayed and 2 at each edge, up to 14 pages are listed in full.
    if (P <= m_displayCount + 2 * E) {
        addPageButtons(1, P);
    } else {
        const int C = m_currentPage;
        const int v = m_displayCount - 1;
        addPageButtons(1, E);
        // Centres the window on the current page: of 30 pages with page 15 current, v is 9 and the
        // window runs from 10 to 19, between edges 1-2 and 29-30.
        int start = C - (v / 2 + v % 2);
        int end = C + v / 2;
        // A window reaching into an edge is pushed back at full length: page 3 gives -2 to 7,
        // which becomes 3 to 12.
        if (start < E + 1) {
            end += E + 1 - start;
            start = E + 1;
        }
        // The same on the right: page 29 gives 24 to 33, which becomes 19 to 28. More pages than
        // window and edges together guarantee room for it.
        if (end > P - E) {
            start -= end - (P - E);
            end = P - E;
        }
        // Page 3 directly after edge page 2 leaves no gap to mark.
        if (start - E > 1)
            addLabel(m_ellipseText);
        addPageButtons(start, end);
        if (end < P - E)
            addLabel(m_ellipseText);
        addPageButtons(P - E + 1, P);
    }

    if (m_showNext) {
        addButton(m_nextText, QStringLiteral("NEXT"));
        if (m_currentPage >= m_pageCount) {
            QPushButton *next = m_commands.key(QStringLiteral("NEXT"));
            next->setEnabled(false);
            next->setStyleSheet(QLatin1String(kDisabledStyle));
        }
    }

    addLabel(tr("共%1页,到第").arg(m_pageCount));
    m_pageBox = new QLineEdit(this);
    m_pageBox->setPlaceholderText(tr("页数"));
    m_layout->addWidget(m_pageBox);
    addLabel(tr("页"));
    addButton(tr("确定"), QStringLiteral("CONFIRM"));

    markCurrentPage();
}

void PaginationTool::addButton(const QString &caption, const QString &command)
{
    auto *button = new QPushButton(caption, this);
    button->setToolTip(caption);
    m_layout->addWidget(button);
    m_commands.insert(button, command);
    connect(button, &QPushButton::clicked, this, &PaginationTool::onClicked);
}

void PaginationTool::addLabel(const QString &text)
{
    m_layout->addWidget(new QLabel(text, this));
}

void PaginationTool::addPageButtons(int from, int to)
{
    for (int page = from; page <= to; ++page)
        addButton(QString::number(page), QString::number(page));
}

// Styles the current page's button, if it is in the row, and announces the page.
void PaginationTool::markCurrentPage()
{
    if (m_currentPage <= 0)
        return;
    const QString command = QString::number(m_currentPage);
    for (auto it = m_commands.constBegin(); it != m_commands.constEnd(); ++it) {
        if (it.value() == command) {
            it.key()->setStyleSheet(m_currentPageStyle);
            break;
        }
    }
    // Record indexes count from 0 and include the end: page 10 of 95 records covers 90 to 94, cut
    // short by the total.
    const int start = (m_currentPage - 1) * m_perPageCount;
    const int end = qMin(m_currentPage * m_perPageCount - 1, m_totalCount - 1);
    emit pageChanged(m_currentPage, start, end);
}

void PaginationTool::onClicked()
{
    // A call that does not come from one of the row's buttons finds an empty command and does
    // nothing.
    const QString command = m_commands.value(qobject_cast<QPushButton *>(sender()));
    if (command == QLatin1String("PREV")) {
        if (m_currentPage > 1) {
            --m_currentPage;
            scheduleRebuild();
        }
    } else if (command == QLatin1String("NEXT")) {
        if (m_currentPage < m_pageCount) {
            ++m_currentPage;
            scheduleRebuild();
        }
    } else if (command == QLatin1String("CONFIRM")) {
        // Text that is not a number reads as 0 and fails the range check.
        const int page = m_pageBox ? m_pageBox->text().toInt() : 0;
        if (page != m_currentPage && page >= 1 && page <= m_pageCount) {
            m_currentPage = page;
            scheduleRebuild();
        }
    } else if (!command.isEmpty()) {
        const int page = command.toInt();
        if (page != m_currentPage) {
            m_currentPage = page;
            scheduleRebuild();
        }
    }
}

// The clicked button is still delivering its click: the row is replaced
// once control is back in the event loop.
void PaginationTool::scheduleRebuild()
{
    // Several clicks before the rebuild share one: two on Next from page 3 give a single
    // pageChanged for page 5.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &PaginationTool::rebuild, Qt::QueuedConnection);
}
