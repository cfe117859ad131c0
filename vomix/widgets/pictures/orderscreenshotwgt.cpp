/*
 * Lets the user cut a rectangle out of a picture of the desktop. The mouse handlers only record
 * points and move a state from idle through selecting to selected, and from there through moving
 * or resizing to their finished states. paintEvent() does the rest: it works out the selection,
 * copies its pixels, places the handles and writes a finished drag back into the corner points.
 * Saving and double-clicking therefore hand out what the last paint copied, and handle hits are
 * tested against the rectangles it drew.
 */
#include "orderscreenshotwgt.h"

#include "exportnotice.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "vpaths.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

// A window of its own, also over the window it is opened from.
OrderScreenShotWgt::OrderScreenShotWgt(QWidget *parent)
    : QWidget(parent, Qt::Window), m_handleRects(8)
{
    setWindowState(Qt::WindowFullScreen | Qt::WindowActive);
    resetSelection();
    // Creates the two buttons, so it has to come before the connections at the end.
    initToolBar();
    QPixmap desktop;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->virtualGeometry();
        // Taken while this window is not yet on screen, so the window does not appear in its own
        // picture.
        desktop = screen->grabWindow(0, 0, 0, area.width(), area.height());
        m_backgroundWidth = area.width();
        m_backgroundHeight = area.height();
    }
    loadBackgroundPixmap(desktop);
    connect(m_okButton, &QPushButton::clicked, this, &OrderScreenShotWgt::savePixmap);
    connect(m_cancelButton, &QPushButton::clicked, this, &OrderScreenShotWgt::cancelSelectedRect);
}

QString OrderScreenShotWgt::temporaryPath()
{
    return Fendal::VPaths::childPath(PhotoManager::tempFolder(), QStringLiteral("tmpCatchPicture.jpg"));
}

void OrderScreenShotWgt::loadBackgroundPixmap(QPixmap bgPixmap)
{
    m_background = bgPixmap;
    m_backgroundX = 0;
    m_backgroundY = 0;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_backgroundWidth = screen->virtualGeometry().width();
        m_backgroundHeight = screen->virtualGeometry().height();
    }
    resetSelection();
}

// For a background that does not fill the window: paintEvent() draws and dims it at the given
// place. Like the other overload it drops any selection made on the previous picture.
void OrderScreenShotWgt::loadBackgroundPixmap(QPixmap bgPixmap, int x, int y, int width, int height)
{
    m_background = bgPixmap;
    m_backgroundX = x;
    m_backgroundY = y;
    m_backgroundWidth = width;
    m_backgroundHeight = height;
    resetSelection();
}

// Back to the state before the first press. The emptied handle rectangles contain no point, so
// none can be hit until a selection is painted again. The toolbar is not touched here;
// cancelSelectedRect() hides it.
void OrderScreenShotWgt::resetSelection()
{
    m_handleRects.fill(QRect());
    m_state = Idle;
    m_handle = 0;
    m_beginPoint = m_endPoint = m_pressPoint = m_movePoint = QPoint();
    m_commitPending = false;
    setCursor(Qt::CrossCursor);
}

void OrderScreenShotWgt::initToolBar()
{
    const QString buttonStyle = QStringLiteral("border:0px;background-color:rgb(255,255,255);");
    m_toolBar = new QWidget(this);
    auto *layout = new QHBoxLayout(m_toolBar);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_okButton = new QPushButton(m_toolBar);
    m_okButton->setIcon(QIcon(QStringLiteral(":/images/ok.png")));
    m_cancelButton = new QPushButton(m_toolBar);
    m_cancelButton->setIcon(QIcon(QStringLiteral(":/images/no.png")));
    for (QPushButton *button : {m_okButton, m_cancelButton}) {
        button->setStyleSheet(buttonStyle);
        button->setFixedSize(32, 32);
        layout->addWidget(button);
    }
    m_toolBar->hide();
}

// The points may come in either order, so a drag can go in any direction. Width and height are
// plain differences: (30,40) and (10,10) give left 10, top 10, width 20 and height 30, with
// right() at 29. Equal points give an empty rectangle.
QRect OrderScreenShotWgt::rectFromPoints(const QPoint &p, const QPoint &q)
{
    return QRect(qMin(p.x(), q.x()), qMin(p.y(), q.y()), qAbs(p.x() - q.x()), qAbs(p.y() - q.y()));
}

// During a drag the two corner points keep the rectangle from before it, and the live one is
// derived from them each time, so successive mouse moves do not add up.
QRect OrderScreenShotWgt::currentRect()
{
    if (m_state == Moving)
        return movedRect();
    if (m_state == Resizing)
        return resizedRect();
    return rectFromPoints(m_beginPoint, m_endPoint);
}

// Holds a moved selection at the background's edges by correcting m_movePoint itself. With left
// 100, a press at x 120 and the pointer at 5, the shift of -115 would put left at -15; the move
// point becomes 20, the shift -100 and left 0.
void OrderScreenShotWgt::clampMove()
{
    const QRect r = rectFromPoints(m_beginPoint, m_endPoint);
    const int dx = m_movePoint.x() - m_pressPoint.x();
    const int dy = m_movePoint.y() - m_pressPoint.y();
    if (r.left() + dx < 0)
        m_movePoint.setX(qAbs(r.left() - m_pressPoint.x()));
    if (r.top() + dy < 0)
        m_movePoint.setY(qAbs(r.top() - m_pressPoint.y()));
    if (dx + r.right() > m_backgroundWidth)
        m_movePoint.setX(m_backgroundWidth - r.right() + m_pressPoint.x());
    if (dy + r.bottom() > m_backgroundHeight)
        m_movePoint.setY(m_backgroundHeight - r.bottom() + m_pressPoint.y());
}

QRect OrderScreenShotWgt::movedRect()
{
    clampMove();
    const QPoint shift = m_movePoint - m_pressPoint;
    return rectFromPoints(m_beginPoint + shift, m_endPoint + shift);
}

// A corner handle spans the rectangle between the opposite corner and the pointer; an edge handle
// changes one dimension and keeps the other. Dragging past the fixed side flips the rectangle
// instead of giving a negative size: with handle 4 and left 10, a pointer at x 100 gives width 90,
// one at x 4 gives left 4 and width 6.
QRect OrderScreenShotWgt::resizedRect() const
{
    const QRect r = rectFromPoints(m_beginPoint, m_endPoint);
    const QPoint m = m_movePoint;
    switch (m_handle) {
    case 1: return rectFromPoints(QPoint(r.right(), r.bottom()), m);
    case 3: return rectFromPoints(QPoint(r.left(), r.bottom()), m);
    case 5: return rectFromPoints(QPoint(r.left(), r.top()), m);
    case 7: return rectFromPoints(m, QPoint(r.right(), r.top()));
    case 2: return QRect(r.left(), qMin(m.y(), r.bottom()), r.width(), qAbs(m.y() - r.bottom()));
    case 6: return QRect(r.left(), qMin(r.top(), m.y()), r.width(), qAbs(m.y() - r.top()));
    case 4: return QRect(qMin(r.left(), m.x()), r.top(), qAbs(r.left() - m.x()), r.height());
    case 8: return QRect(qMin(m.x(), r.right()), r.top(), qAbs(r.right() - m.x()), r.height());
    default: return r;
    }
}

// Not const, because during a move currentRect() may correct the move point.
bool OrderScreenShotWgt::isInSelection(const QPoint &point)
{
    if (m_state == Idle || m_state == Selecting)
        return false;
    return currentRect().contains(point);
}

// Handles count from 1, leaving 0 for no hit. The rectangles tested are those of the last paint.
int OrderScreenShotWgt::handleAt(const QPoint &point) const
{
    if (m_state == Idle || m_state == Selecting)
        return 0;
    for (int i = 0; i < m_handleRects.size(); ++i)
        if (m_handleRects.at(i).contains(point))
            return i + 1;
    return 0;
}

namespace {

// Opposite handles share a cursor, since they stretch along the same line.
Qt::CursorShape handleCursor(int handle)
{
    switch (handle) {
    case 1:
    case 5: return Qt::SizeFDiagCursor;
    case 3:
    case 7: return Qt::SizeBDiagCursor;
    case 2:
    case 6: return Qt::SizeVerCursor;
    case 4:
    case 8: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

void OrderScreenShotWgt::updateCursor(const QPoint &point)
{
    switch (m_state) {
    case Idle:
    case Selecting: setCursor(Qt::CrossCursor); break;
    case Selected:
    case Moved:
    case Resized:
        setCursor(currentRect().contains(point) ? Qt::OpenHandCursor : handleCursor(handleAt(point)));
        break;
    case Moving: setCursor(Qt::OpenHandCursor); break;
    // The pointer can run off the handle during the drag, so the cursor follows the handle that
    // was grabbed rather than the point.
    case Resizing: setCursor(handleCursor(m_handle)); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}

void OrderScreenShotWgt::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->pos();
    m_leftDown = true;
    // Only the idle state starts a new rectangle. Once one exists, a press outside it and its
    // handles changes nothing until the selection is cancelled.
    if (m_state == Idle) {
        m_state = Selecting;
        m_beginPoint = pos;
    }
    const int handle = handleAt(pos);
    // The handles overlap the selection's border, so a point can be in both; a handle wins, and
    // only the rest of the area moves the selection.
    if (isInSelection(pos) && handle == 0) {
        m_state = Moving;
        m_pressPoint = pos;
    }
    if (handle != 0) {
        m_state = Resizing;
        m_handle = handle;
        m_pressPoint = pos;
    }
}

void OrderScreenShotWgt::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (m_state == Selecting) {
        m_endPoint = pos;
        update();
    } else if (m_state == Moving || m_state == Resizing) {
        m_movePoint = pos;
        update();
    }
    updateCursor(pos);
    // From now on moves are also reported with no button held, which the hover cursors need.
    setMouseTracking(true);
}

void OrderScreenShotWgt::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_leftDown = false;
        if (m_state == Selecting) {
            m_state = Selected;
            m_endPoint = event->pos();
        } else if (m_state == Moving || m_state == Resizing) {
            m_state = m_state == Moving ? Moved : Resized;
            m_movePoint = event->pos();
            // The corner points are left alone here. The flag tells paintEvent() to take over the
            // final rectangle exactly once.
            m_commitPending = true;
        }
        update();
    }
    // update() only queues a repaint, so the width tested here is that of the last paint.
    if (m_state == Moved || m_state == Resized || (m_state == Selected && m_selection.width() >= 1))
        m_toolBar->show();
}

// The first click of the pair has already passed through press and release, so a double click
// inside the selection finds it in the moved state, not in the middle of a drag.
void OrderScreenShotWgt::mouseDoubleClickEvent(QMouseEvent *)
{
    if (m_state != Selected && m_state != Moved && m_state != Resized)
        return;
    emit finishPixmap(m_selectedPixmap);
    close();
}

void OrderScreenShotWgt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return;
    // Leaves the widget idle, so showing it again would start with a fresh selection.
    resetSelection();
    close();
}

void OrderScreenShotWgt::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu of the previous right click is released only when the next one opens, well after
    // its action has run.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("save"), this, &OrderScreenShotWgt::savePixmap);
    // Despite its label this entry clears the selection, so that a new one can be drawn.
    m_menu->addAction(QStringLiteral("resize"), this, &OrderScreenShotWgt::cancelSelectedRect);
    m_menu->addAction(QStringLiteral("exit"), this, &QWidget::close);
    m_menu->exec(event->globalPos());
}

void OrderScreenShotWgt::cancelSelectedRect()
{
    resetSelection();
    update();
    m_toolBar->hide();
}

void OrderScreenShotWgt::savePixmap()
{
    // The picture goes through a JPEG file in the data folder first, so what
    // lands in the chosen file has always had the same compression.
    const QString temporary = temporaryPath();
    // Saving does not create folders, so the target folder has to exist before the write.
    QDir().mkpath(QFileInfo(temporary).absolutePath());
    // With no format given, Qt picks it from the file suffix, here .jpg.
    m_selectedPixmap.save(temporary, nullptr, 100);
    close();
    // The pixmap is fully read here, which is why the file can be removed before the user has
    // chosen a name.
    const QPixmap picture(temporary);
    QFile::remove(temporary);
    // closed by now: the chooser stays above the window the capture was taken over
    QWidget *owner = parentWidget() ? parentWidget()->window() : window();
    const QString fileName = FileChooser::saveFile(owner, QStringLiteral("save"), StartFolder::Exports,
                                                          FileFilter::of(QStringLiteral("Images"),
                                                                         {QStringLiteral("*.jpg"), QStringLiteral("*.png"),
                                                                          QStringLiteral("*.bmp")}),
                                                          offeredName(QDateTime::currentDateTime()));
    // No name means the chooser was cancelled: nothing is written and no notice appears.
    if (fileName.isEmpty())
        return;
    const QString target = withPictureSuffix(fileName);
    ExportNotice::tell(owner, target, picture.save(target, nullptr, 100));
}

// The time is written without separators, 14:07:09 as 140709, because a colon is not allowed in
// Windows file names.
QString OrderScreenShotWgt::offeredName(const QDateTime &when)
{
    return tr("截图 %1.png").arg(when.toString(QStringLiteral("yyyy-MM-dd hhmmss")));
}

// Only the part after the last dot counts, in any case: "shot.JPG" stays, while "shot" becomes
// "shot.png" and "shot.v2" becomes "shot.v2.png".
QString OrderScreenShotWgt::withPictureSuffix(const QString &fileName)
{
    // the format follows the suffix: a name without one of ours would write nothing
    static const QStringList known{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("bmp")};
    if (known.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive))
        return fileName;
    return fileName + QStringLiteral(".png");
}

// The order of drawing matters: the background first, then the dark veil over it, then the
// selection copied bright from the untouched background, with handles and label on top.
void OrderScreenShotWgt::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(QBrush(Qt::blue), 2, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.drawPixmap(m_backgroundX, m_backgroundY, m_background);
    painter.fillRect(QRect(m_backgroundX, m_backgroundY, m_backgroundWidth, m_backgroundHeight),
                     QColor(0, 0, 0, 100));

    switch (m_state) {
    case Idle: drawHint(painter); break;
    case Selecting:
    case Selected:
        m_selection = rectFromPoints(m_beginPoint, m_endPoint);
        drawSelection(painter);
        break;
    case Moving:
    case Moved:
        // After the commit the corner points already hold the moved rectangle, so they are used as
        // they are.
        m_selection = m_state == Moved && !m_commitPending ? rectFromPoints(m_beginPoint, m_endPoint) : movedRect();
        drawSelection(painter);
        break;
    case Resizing:
    case Resized:
        // After the commit the move point is back at (0,0), and resizedRect() would stretch the
        // selection towards it; hence the corner points instead.
        m_selection = m_state == Resized && !m_commitPending ? rectFromPoints(m_beginPoint, m_endPoint)
                                                             : resizedRect();
        drawSelection(painter);
        break;
    default: break;
    }
    drawSizeLabel(painter);
    painter.end();

    // Writes the finished drag into the corner points, so that the next one starts from there. The
    // end point is left plus width, not right(): left 10 and width 20 give 30, which
    // rectFromPoints() turns back into width 20, whereas right() is 29 and would lose a pixel with
    // each drag.
    if ((m_state == Moved || m_state == Resized) && m_commitPending) {
        m_commitPending = false;
        m_beginPoint = m_selection.topLeft();
        m_endPoint = QPoint(m_selection.left() + m_selection.width(), m_selection.top() + m_selection.height());
        m_pressPoint = m_movePoint = QPoint();
    }
    // While the button is held the hidden or visible toolbar follows the selection. Its two
    // 32-pixel buttons make it 64 wide, so starting 64 left of right() lines it up under the lower
    // right corner.
    if (m_leftDown)
        m_toolBar->setGeometry(m_selection.right() - 64, m_selection.bottom() + 5, 64, 32);
}

void OrderScreenShotWgt::drawSelection(QPainter &painter)
{
    painter.drawRect(m_selection);
    // Copied from the stored background rather than the widget, so veil, outline and handles never
    // get into the saved picture.
    m_selectedPixmap = m_background.copy(m_selection);
    // For an empty rectangle QPixmap::copy() returns the whole pixmap; without this test a
    // selection without width or height would paint the entire background bright.
    if (m_selection.width() >= 1 && m_selection.height() >= 1)
        painter.drawPixmap(m_selection.topLeft(), m_selectedPixmap);
    drawHandles(painter);
}

void OrderScreenShotWgt::drawHandles(QPainter &painter)
{
    const int x1 = m_selection.left();
    const int y1 = m_selection.top();
    const int x2 = m_selection.right();
    const int y2 = m_selection.bottom();
    const int mx = (x1 + x2) / 2;
    const int my = (y1 + y2) / 2;
    // Clockwise from the top left corner. The position in this array plus one is the handle number
    // that handleAt() returns and that resizedRect() and handleCursor() switch on, so the order
    // must change in all of them together.
    const QPoint points[8] = {{x1, y1}, {mx, y1}, {x2, y1}, {x2, my}, {x2, y2}, {mx, y2}, {x1, y2}, {x1, my}};
    for (int i = 0; i < 8; ++i) {
        // Both corners belong to the rectangle, so -2 to +3 makes a square of 6 pixels. It is the
        // area drawn and also the area that reacts to the mouse.
        m_handleRects[i] = QRect(QPoint(points[i].x() - 2, points[i].y() - 2),
                                 QPoint(points[i].x() + 3, points[i].y() + 3));
        painter.fillRect(m_handleRects.at(i), QColor(0, 0, 255));
    }
}

void OrderScreenShotWgt::drawHint(QPainter &painter)
{
    const QRect box((m_backgroundWidth - m_hintSize.width()) / 2, (m_backgroundHeight - m_hintSize.height()) / 2,
                    m_hintSize.width(), m_hintSize.height());
    painter.fillRect(box, QColor(100, 100, 100, 200));
    // Keeps the white pen from leaking into what is painted afterwards.
    painter.save();
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter,
                     QStringLiteral("温馨提示\n鼠标拖动进行截屏;截屏区域内右键保存;\n截屏区域外右键取消;ESC退出;"));
    painter.restore();
}

void OrderScreenShotWgt::drawSizeLabel(QPainter &painter)
{
    if (m_state == Idle)
        return;
    // The label goes 60 pixels above the selection if there is room, otherwise at its upper edge:
    // top 200 puts it at 140, top 40 leaves it at 40.
    const int top = m_selection.top() > 60 ? m_selection.top() - 60 : m_selection.top();
    const QRect box(QPoint(m_selection.left() + 5, top), m_labelSize);
    painter.fillRect(box, QColor(239, 234, 228, 200));
    painter.save();
    painter.setPen(Qt::black);
    // The numbers are padded to four places so the columns hold still during a drag. The added 1
    // makes up for right() and bottom() being the last pixel inside: left 10 and right 29 show
    // width 20.
    const QString text = QStringLiteral(" 坐标信息\n ")
            + QStringLiteral("x:%1 y:%2\n w:%3 h:%4")
                      .arg(m_selection.left(), 4)
                      .arg(m_selection.top(), 4)
                      .arg(m_selection.right() - m_selection.left() + 1, 4)
                      .arg(m_selection.bottom() - m_selection.top() + 1, 4);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}
