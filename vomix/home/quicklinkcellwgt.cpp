/*
 * Paints one home page tile and turns mouse and keyboard input into sClicked. A mouse release and
 * the key helper m_keys both end in open(), which emits the signal and then lights the tile, while
 * hovering changes the look of a tile that is not the shared current one. setLook applies the
 * style and picture for the type stored by bind, setType or highlight. Nothing here moves
 * s_current by itself: the page does that through setCurrentTile.
 */
#include "quicklinkcellwgt.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace {
// Guarded, so a tile that goes away never leaves a dangling current tile.
QPointer<QuickLinkCellWgt> s_current;

// dimmer than a lit tile's white, still plain to read on the dark column
const char *const NormalStyle = "background-color: rgb(49, 47, 48); color: rgb(160, 154, 154);";
const char *const LitStyle = "background-color: rgb(38, 36, 37); color: white;";

QString stemFor(int type)
{
    switch (type) {
    case 1: return QStringLiteral("pro");
    case 2: return QStringLiteral("album");
    case 3: return QStringLiteral("order");
    case 4: return QStringLiteral("case");
    case 5: return QStringLiteral("cloud");
    case 6: return QStringLiteral("tv");
    case 7: return QStringLiteral("client");
    case 8: return QStringLiteral("company");
    case 11: return QStringLiteral("client"); // user management borrows the dealer pictures
    default: return QString();
    }
}
} // namespace

QuickLinkCellWgt::QuickLinkCellWgt(QWidget *parent)
    : QWidget(parent)
    , m_keys([this] { open(); })
{
    setAutoFillBackground(false);
    // Style sheets paint a plain widget's background only with this set.
    setAttribute(Qt::WA_StyledBackground, true);
    // Tab focus alone: a mouse press on a tile does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
}

void QuickLinkCellWgt::bind(int type, QLabel *picture, QLabel *caption)
{
    m_type = type;
    m_picture = picture;
    m_caption = caption;
}

void QuickLinkCellWgt::setType(int type, bool normal)
{
    m_type = type;
    setLook(normal);
}

void QuickLinkCellWgt::highlight(int type)
{
    m_type = type;
    setLook(false);
}

void QuickLinkCellWgt::setLook(bool normal)
{
    setStyleSheet(QString::fromLatin1(normal ? NormalStyle : LitStyle));
    const QString picture = pictureFor(m_type, normal);
    // A type without a picture of its own keeps the one it was given, and before bind there is no
    // label to paint.
    if (!picture.isEmpty() && m_picture)
        m_picture->setPixmap(QPixmap(picture));
}

QuickLinkCellWgt *QuickLinkCellWgt::currentTile()
{
    return s_current.data();
}

void QuickLinkCellWgt::setCurrentTile(QuickLinkCellWgt *tile)
{
    s_current = tile;
}

QString QuickLinkCellWgt::pictureFor(int type, bool normal)
{
    const QString stem = stemFor(type);
    if (stem.isEmpty())
        return QString();
    // Type 1 gives ":/images/home_pro_mark.png" in the normal look and
    // ":/images/home_pro_light.png" when lit.
    return QStringLiteral(":/images/home_") + stem
           + (normal ? QStringLiteral("_mark.png") : QStringLiteral("_light.png"));
}

void QuickLinkCellWgt::enterEvent(QEvent *event)
{
    if (s_current != this)
        setLook(false);
    QWidget::enterEvent(event);
}

void QuickLinkCellWgt::leaveEvent(QEvent *event)
{
    if (s_current != this)
        setLook(true);
    QWidget::leaveEvent(event);
}

void QuickLinkCellWgt::mouseReleaseEvent(QMouseEvent *event)
{
    open();
    QWidget::mouseReleaseEvent(event);
}

void QuickLinkCellWgt::open()
{
    // the module opened may take the tile away
    QPointer<QuickLinkCellWgt> alive(this);
    emit sClicked();
    // Lit again here because the slots just run may have dimmed every tile, this one included.
    if (alive)
        setLook(false);
}

void QuickLinkCellWgt::keyPressEvent(QKeyEvent *event)
{
    // A key the helper does not take goes on to the base class, so it can still reach the parent.
    if (!m_keys.keyPress(event))
        QWidget::keyPressEvent(event);
}

void QuickLinkCellWgt::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_keys.keyRelease(event))
        QWidget::keyReleaseEvent(event);
}

void QuickLinkCellWgt::focusOutEvent(QFocusEvent *event)
{
    m_keys.focusLost();
    QWidget::focusOutEvent(event);
}
