/*
 * Paints one catalogue row and turns a mouse release on it into sClicked. The ids that the owner
 * writes into the public fields decide the level, and paintEvent takes font size and indent from
 * that level. The setters merely store their value, so a change shows at the next paint.
 */
#include "catelogexcell.h"

#include <QFontMetrics>
#include <QPainter>

static void initCellPictures()
{
    Q_INIT_RESOURCE(catalogues);
}

// Returns the path unchanged; the point is the static, whose initialiser registers the resource
// once, at the first call. The constructor calls it for m_openPicture, which is declared before
// m_closedPicture, so both pictures load after registration.
static QString ensurePictures(const QString &path)
{
    static const bool loaded = [] {
        initCellPictures();
        return true;
    }();
    Q_UNUSED(loaded)
    return path;
}

CatelogExCell::CatelogExCell(QWidget *parent)
    : QWidget(parent)
    , m_openPicture(ensurePictures(QStringLiteral(":/images/catelog_open.png")))
    , m_closedPicture(QStringLiteral(":/images/catelog_close.png"))
{
    setFixedHeight(50);
}

void CatelogExCell::setName(const QString &name)
{
    m_name = name;
    m_displayText = name;
}

// A library id other than -1 wins over the parent: library 3 gives 0, library -1 with parent 0
// gives 1, with parent 12 gives 2.
int CatelogExCell::level() const
{
    if (m_libraryId != -1)
        return 0;
    return m_parentId != 0 ? 2 : 1;
}

void CatelogExCell::mouseReleaseEvent(QMouseEvent *event)
{
    emit sClicked();
    QWidget::mouseReleaseEvent(event);
}

void CatelogExCell::paintEvent(QPaintEvent *)
{
    static const int pixelSizes[] = {16, 14, 12};
    static const int indents[] = {15, 45, 75};
    const int lvl = level();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(tr("微软雅黑"));
    font.setPixelSize(pixelSizes[lvl]);
    painter.setFont(font);

    const QColor orange(255, 68, 0);
    QPen textPen(Qt::black);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        textPen.setColor(orange);
    } else {
        painter.setPen(QPen(QColor(240, 240, 240), 2));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRect(rect());
    if (m_selected)
        painter.fillRect(QRect(0, 0, 2, height()), orange);

    const int indent = indents[lvl];
    // At width 200 a level 1 cell leaves 200 - 45 - 5 = 150 pixels for the text.
    const int available = width() - indent - 5;
    const QFontMetrics metrics(font);
    // elided once, the short form stays
    if (metrics.horizontalAdvance(m_displayText) >= available)
        m_displayText = metrics.elidedText(m_displayText, Qt::ElideRight, available);
    painter.setPen(textPen);
    painter.drawText(QRect(indent, 0, width() - 5, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_displayText);

    if (m_hasChildren) {
        m_drawnPicture = m_expanded ? m_openPicture : m_closedPicture;
        const int x = int(width() / 2.0 - m_drawnPicture.width() / 2.0);
        painter.drawPixmap(x, 0, m_drawnPicture);
    }
}
