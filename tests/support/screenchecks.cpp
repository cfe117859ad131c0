#include "screenchecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainterPath>
#include <QAbstractSpinBox>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QItemDelegate>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace VomixTest {
namespace ScreenChecks {

namespace {

// More stops than any screen has: a focus chain that never comes back to
// where it began still ends.
const int MaxTabStops = 60;

// Smaller than any picture of a product, case or album: an icon.
const int MinPictureSide = 24;

double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

QString nameOf(const QWidget *widget, const QString &text)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char(' ') + widget->objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, text.left(40));
}

bool shownIn(const QWidget *widget, const QWidget *window)
{
    return widget->isVisible() && widget->window() == window && widget->width() > 0 && widget->height() > 0
            && !widget->visibleRegion().isEmpty();
}

bool isRichText(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QString plainOf(const QLabel *label)
{
    if (!isRichText(label))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

QString buttonText(const QAbstractButton *button)
{
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// The colour most seen in `image`, to within eight steps of each channel;
// none for an empty image.
QColor mostSeen(const QImage &image)
{
    QHash<quint32, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ++counts[((qRed(pixel) >> 3) << 10) | ((qGreen(pixel) >> 3) << 5) | (qBlue(pixel) >> 3)];
        }
    if (counts.isEmpty())
        return QColor();
    const quint32 most = std::max_element(counts.cbegin(), counts.cend()).key();
    return QColor(int((most >> 10) << 3) + 4, int(((most >> 5) & 31) << 3) + 4, int((most & 31) << 3) + 4);
}

// The widget shown on top at `at` in `window`: the last laid child that
// holds it, down to the deepest. The focus ring is an outline only.
QWidget *topmostAt(QWidget *window, const QPoint &at)
{
    QWidget *top = window;
    QPoint local = at;
    for (bool deeper = true; deeper;) {
        deeper = false;
        const QObjectList children = top->children();
        for (int i = children.size() - 1; i >= 0; --i) {
            auto *child = qobject_cast<QWidget *>(children.at(i));
            if (!child || child->isWindow() || !child->isVisible() || child->inherits("FocusMark")
                || !child->geometry().contains(local))
                continue;
            local -= child->pos();
            top = child;
            deeper = true;
            break;
        }
    }
    return top;
}

bool nearColour(QRgb pixel, const QColor &colour);

// What lies behind a text drawn in `area` of `widget` in `pen`, in the
// window's picture `shot`: the colour most seen in the text's box leaving
// out the pixels of the pen's own colour, for the strokes of a dense line
// can outnumber a shaded face's pixels of any one colour. A box that is
// nearly all the pen's colour has it behind the text as well.
QColor behindText(const QImage &shot, qreal ratio, QWidget *widget, const QRect &area, const QColor &pen)
{
    const QRect box(widget->mapTo(widget->window(), area.topLeft()) * ratio, area.size() * ratio);
    QHash<quint32, int> counts;
    int all = 0;
    int others = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!shot.valid(x, y))
                continue;
            ++all;
            const QRgb pixel = shot.pixel(x, y);
            if (nearColour(pixel, pen))
                continue;
            ++others;
            ++counts[((qRed(pixel) >> 3) << 10) | ((qGreen(pixel) >> 3) << 5) | (qBlue(pixel) >> 3)];
        }
    if (all == 0)
        return QColor();
    if (others * 10 < all * 3)
        return QColor(pen.red(), pen.green(), pen.blue());
    const quint32 most = std::max_element(counts.cbegin(), counts.cend()).key();
    return QColor(int((most >> 10) << 3) + 4, int(((most >> 5) & 31) << 3) + 4, int((most & 31) << 3) + 4);
}

// The contrast of the text in `image` against the colour most seen in it:
// the fifth strongest pixel, so a stray dot of another colour does not
// pass for the text.
double textContrast(const QImage &image)
{
    const QColor behind = mostSeen(image);
    if (!behind.isValid())
        return 21.0;
    QVector<double> ratios;
    ratios.reserve(image.width() * image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ratios << contrast(QColor(image.pixel(x, y)), behind);
    const int pick = qMin(4, ratios.size() - 1);
    std::nth_element(ratios.begin(), ratios.begin() + pick, ratios.end(), std::greater<double>());
    return ratios.at(pick);
}

// What `colour`, see-through as its alpha says, shows as over `behind`.
QColor over(const QColor &colour, const QColor &behind)
{
    const double a = colour.alphaF();
    return QColor::fromRgbF(colour.redF() * a + behind.redF() * (1 - a), colour.greenF() * a + behind.greenF() * (1 - a),
                            colour.blueF() * a + behind.blueF() * (1 - a));
}

struct DrawnText
{
    QString text;
    QRectF rect;
    QColor colour;
};

struct DrawnPicture
{
    QRectF target;
    QSizeF source;
};

struct Drawing
{
    QList<DrawnText> texts;
    QList<DrawnPicture> pictures;
};

// Takes down what a widget paints instead of painting it: each text with
// the pen it is drawn in and where, each picture with the part of it drawn
// and where. Shapes and fills are what lies behind and are not kept.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    Drawing drawing;

    bool begin(QPaintDevice *) override
    {
        m_pen = QPen();
        m_transform = QTransform();
        m_opacity = 1.0;
        m_clipped = true;
        m_clipOn = false;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
        if (state.state() & QPaintEngine::DirtyOpacity)
            m_opacity = state.opacity();
        if (state.state() & QPaintEngine::DirtyClipEnabled)
            m_clipped = state.isClipEnabled();
        // a clip comes in the painter's coordinates of the moment
        if (state.state() & QPaintEngine::DirtyClipRegion)
            clip(state.clipOperation(), m_transform.map(state.clipRegion()));
        if (state.state() & QPaintEngine::DirtyClipPath)
            clip(state.clipOperation(), QRegion(m_transform.map(state.clipPath()).boundingRect().toAlignedRect()));
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        QColor colour = m_pen.color();
        colour.setAlphaF(colour.alphaF() * m_opacity);
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // what the clip cuts away does not show
        QRectF shown = m_transform.mapRect(box);
        if (m_clipped && m_clipOn)
            shown &= QRectF(m_clip.boundingRect());
        if (!shown.isEmpty())
            drawing.texts << DrawnText { item.text(), shown, colour };
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &sr) override
    {
        drawing.pictures << DrawnPicture { m_transform.mapRect(r), sr.size() };
    }
    void drawImage(const QRectF &r, const QImage &, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        drawing.pictures << DrawnPicture { m_transform.mapRect(r), sr.size() };
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawRects(const QRect *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}

private:
    void clip(Qt::ClipOperation operation, const QRegion &region)
    {
        if (operation == Qt::NoClip) {
            m_clipOn = false;
        } else if (operation == Qt::IntersectClip && m_clipOn) {
            m_clip &= region;
        } else {
            m_clip = region;
            m_clipOn = true;
        }
    }

    QPen m_pen;
    QTransform m_transform;
    qreal m_opacity = 1.0;
    bool m_clipped = true;
    bool m_clipOn = false;
    QRegion m_clip;
};

// A surface of a widget's size and resolution, so that its texts are laid
// out as on the screen, that keeps what is painted on it.
class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QWidget *widget)
        : m_widget(widget)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    Drawing drawing() const { return m_engine.drawing; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_widget->logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    const QWidget *m_widget;
    mutable RecordingEngine m_engine;
};

// What `widget` paints itself, without its children: an item view's
// viewport with every cell its delegates draw. A line drawn in runs (a
// script after another) is one text.
Drawing drawingOf(QWidget *widget)
{
    RecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    Drawing drawing = device.drawing();
    QList<DrawnText> lines;
    for (const DrawnText &text : qAsConst(drawing.texts)) {
        if (!lines.isEmpty()) {
            DrawnText &last = lines.last();
            if (last.colour == text.colour && qAbs(last.rect.top() - text.rect.top()) < 1
                && qAbs(last.rect.bottom() - text.rect.bottom()) < 1 && qAbs(text.rect.left() - last.rect.right()) < 2) {
                last.text += text.text;
                last.rect |= text.rect;
                continue;
            }
        }
        lines << text;
    }
    drawing.texts = lines;
    return drawing;
}

// Widgets whose picture comes from a surface of their own, which a
// painter cannot take down.
bool paintsElsewhere(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->inherits("QOpenGLWidget") || w->inherits("QQuickWidget") || w->inherits("QWebEngineView")
            || w->inherits("QVideoWidget"))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// `root` and what lies in it as its window shows it.
QList<QWidget *> shownWidgets(QWidget *root)
{
    QList<QWidget *> shown;
    QWidget *window = root->window();
    const QList<QWidget *> all = QList<QWidget *>() << root << root->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (widget->isVisible() && widget->window() == window && widget->width() > 0 && widget->height() > 0
            && !widget->visibleRegion().isEmpty() && !paintsElsewhere(widget))
            shown << widget;
    }
    return shown;
}

// A field holds what was typed or chosen: read whether it takes changes or not.
bool isField(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
            || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w)
            || qobject_cast<const QPlainTextEdit *>(w))
            return true;
    }
    return false;
}

// The item view whose cells `widget` shows, if it is one's viewport.
QAbstractItemView *viewOf(QWidget *widget)
{
    auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget());
    return view && view->viewport() == widget ? view : nullptr;
}

// The widget, and the cell at `at` where it is an item view's viewport.
QString placeOf(QWidget *widget, const QString &text, const QPoint &at)
{
    if (QAbstractItemView *view = viewOf(widget)) {
        const QModelIndex index = view->indexAt(at);
        if (index.isValid())
            return QStringLiteral("%1 row %2 column %3").arg(nameOf(view, text)).arg(index.row()).arg(index.column());
        return nameOf(view, text);
    }
    return nameOf(widget, text);
}

// Where the line of `text` in `font` puts its ink inside a box of `height`
// aligned as `alignment`: cut when the ink leaves the box.
bool inkLeavesTheBox(const QFontMetrics &metrics, const QString &text, int height, Qt::Alignment alignment)
{
    if (text.isEmpty() || text.contains(QLatin1Char('\n')))
        return false;
    int top = (height - metrics.height()) / 2;
    if (alignment & Qt::AlignTop)
        top = 0;
    else if (alignment & Qt::AlignBottom)
        top = height - metrics.height();
    const QRect ink = metrics.tightBoundingRect(text);
    const int baseline = top + metrics.ascent();
    return baseline + ink.top() < -1 || baseline + ink.bottom() > height;
}

bool inside(const QWidget *widget, const QWidget *root)
{
    return widget && (widget == root || root->isAncestorOf(widget));
}

QString focusName(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char(' ') + widget->objectName();
    return name;
}

// The widget and a few of the widgets it lies in, so a stop can be found
// in the screen's code: "QScrollArea area in QWidget page < Library".
QString focusPath(const QWidget *widget)
{
    QString path = focusName(widget);
    if (!widget)
        return path;
    QStringList chain;
    for (const QWidget *parent = widget->parentWidget(); parent && chain.size() < 4; parent = parent->parentWidget()) {
        chain << focusName(parent);
        if (parent->isWindow())
            break;
    }
    if (!chain.isEmpty())
        path += QStringLiteral(" in ") + chain.join(QStringLiteral(" < "));
    return path;
}

// A widget that takes Tab for itself rather than passing the focus on: a
// text field types it, a table moves to its next cell.
bool takesTab(const QWidget *widget)
{
    if (auto *edit = qobject_cast<const QTextEdit *>(widget))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    // a grid whose cells the keys edit moves on cell by cell; a list or
    // table that only shows rows holding the Tab is a trap, not this
    if (auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
        if (!view->tabKeyNavigation() || view->editTriggers() == QAbstractItemView::NoEditTriggers || !view->model())
            return false;
        QModelIndex cell = view->currentIndex();
        if (!cell.isValid())
            cell = view->model()->index(0, 0, view->rootIndex());
        return cell.isValid() && (view->model()->flags(cell) & Qt::ItemIsEditable);
    }
    return false;
}

// Whether Tab has somewhere in `root` to go other than `besides`.
bool tabReachesAChild(const QWidget *root, const QWidget *besides = nullptr)
{
    for (const QWidget *child : root->findChildren<QWidget *>()) {
        if (child != besides && child->isVisible() && child->isEnabled()
            && (child->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return true;
    }
    return false;
}

bool nearColour(QRgb pixel, const QColor &colour)
{
    return qAbs(qRed(pixel) - colour.red()) <= 24 && qAbs(qGreen(pixel) - colour.green()) <= 24
            && qAbs(qBlue(pixel) - colour.blue()) <= 24;
}

// What is wrong with the focus as it is now; empty when it is inside `root`
// and ringed.
QString focusMarkFault(QWidget *root, const QColor &accent, const QWidget *before)
{
    QWidget *focus = QApplication::focusWidget();
    if (!inside(focus, root))
        return QStringLiteral("after Tab the focus left it (it is on %1)").arg(focusName(focus));
    if (focus == root || focus->isWindow())
        return tabReachesAChild(root) ? QStringLiteral("after Tab the focus stays on %1 itself").arg(focusName(focus))
                                      : QString();
    // the only stop Tab has keeps the keys: nothing moved to be shown
    if (focus == before && !tabReachesAChild(root, focus))
        return QString();

    // The ring lies in the window, or in the outermost dialog laid inside
    // it, around the part of the widget its parents let show.
    QWidget *window = focus->window();
    QWidget *host = window;
    for (QWidget *w = focus->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<QDialog *>(w))
            host = w;
    }
    const QRect hostRect(host->mapTo(window, QPoint(0, 0)), host->size());
    QRect shown(focus->mapTo(window, QPoint(0, 0)), focus->size());
    for (QWidget *parent = focus->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    shown &= hostRect;
    if (shown.isEmpty())
        return QStringLiteral("after Tab the focus is on %1, which does not show").arg(focusPath(focus));

    // only the ring's part of the window: a whole window for every stop of
    // a round would slow the walk down
    const QRect around = shown.adjusted(-6, -6, 6, 6) & window->rect();
    const QImage shot = window->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    const auto ringedAt = [&](const QPoint &from, const QPoint &step) {
        // the ring may lie anywhere in the four pixels next to the widget
        for (int i = 1; i <= 4; ++i) {
            const QPoint p = (from + step * i - around.topLeft()) * ratio;
            if (shot.valid(p) && nearColour(shot.pixel(p), accent))
                return true;
        }
        return false;
    };
    struct Side
    {
        const char *name;
        QPoint start;
        QPoint along;
        QPoint out;
        int length;
    };
    const Side sides[] = {
        { "left", shown.topLeft(), { 0, 1 }, { -1, 0 }, shown.height() },
        { "right", shown.topRight(), { 0, 1 }, { 1, 0 }, shown.height() },
        { "top", shown.topLeft(), { 1, 0 }, { 0, -1 }, shown.width() },
        { "bottom", shown.bottomLeft(), { 1, 0 }, { 0, 1 }, shown.width() },
    };
    QStringList bare;
    for (const Side &side : sides) {
        // a side the window or dialog cuts off has no ring to show
        if (!hostRect.contains(side.start + side.out * 2))
            continue;
        int ringed = 0;
        for (int i = 0; i < side.length; ++i)
            ringed += ringedAt(side.start + side.along * i, side.out) ? 1 : 0;
        if (ringed * 10 < side.length * 6)
            bare << QLatin1String(side.name);
    }
    if (bare.isEmpty())
        return QString();
    return QStringLiteral("after Tab nothing shows that %1 has the focus (no ring on its %2)")
            .arg(focusPath(focus), bare.join(QStringLiteral(", ")));
}

} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double inkContrast(const QImage &picture)
{
    return textContrast(picture.convertToFormat(QImage::Format_RGB32));
}

QStringList unreadableTexts(QWidget *root, double minimum)
{
    QStringList found;
    QWidget *window = root->window();
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    for (QWidget *widget : shownWidgets(root)) {
        // a button or label switched off is faded on purpose; a field keeps
        // its text to be read, switched off or not
        if (!widget->isEnabled() && !isField(widget))
            continue;
        const QRegion visible = widget->visibleRegion();
        const Drawing drawing = drawingOf(widget);
        for (const DrawnText &text : drawing.texts) {
            const QString shown = text.text.trimmed();
            const QRect area = text.rect.toAlignedRect() & widget->rect();
            if (shown.isEmpty() || area.width() < 2 || area.height() < 2 || !visible.contains(area.center()))
                continue;
            // a text another part of the window lies over (a passing notice)
            // is not read there
            QWidget *top = topmostAt(window, widget->mapTo(window, area.center()));
            if (top != widget && !widget->isAncestorOf(top))
                continue;
            const QColor behind = behindText(shot, ratio, widget, area, text.colour);
            if (!behind.isValid())
                continue;
            const double seen = contrast(over(text.colour, behind), behind);
            if (seen < minimum)
                found << QStringLiteral("%1 stands out %2:1 from what lies behind it")
                                 .arg(placeOf(widget, shown, area.center()))
                                 .arg(seen, 0, 'f', 1);
        }
    }
    found.removeDuplicates();
    return found;
}

QStringList cutTexts(QWidget *root)
{
    QStringList found;
    QWidget *window = root->window();
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!shownIn(widget, window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (!label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
                continue;
            const QString text = plainOf(label);
            if (text.trimmed().isEmpty())
                continue;
            const QRect box = label->contentsRect();
            const QFontMetrics metrics = label->fontMetrics();
            bool cut = false;
            if (isRichText(label)) {
                QTextDocument document;
                document.setDefaultFont(label->font());
                document.setHtml(label->text());
                // the program's rich captions only colour their one line
                cut = !label->wordWrap()
                        && (document.idealWidth() - 2 * document.documentMargin() > box.width() + 1
                            || inkLeavesTheBox(metrics, text, box.height(), label->alignment()));
            } else if (label->wordWrap() || text.contains(QLatin1Char('\n'))) {
                const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 100000),
                                                          int(label->alignment()) | Qt::TextWordWrap, text);
                cut = needed.height() > box.height() + 2;
            } else {
                cut = metrics.horizontalAdvance(text) > box.width() + 1
                        || inkLeavesTheBox(metrics, text, box.height(), label->alignment());
            }
            if (cut)
                found << QStringLiteral("%1 is cut (%2x%3)").arg(nameOf(label, text)).arg(box.width()).arg(box.height());
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (qobject_cast<QToolButton *>(button) && static_cast<QToolButton *>(button)->toolButtonStyle() != Qt::ToolButtonTextOnly)
                continue;
            const QString text = buttonText(button);
            if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')))
                continue;
            const QFontMetrics metrics = button->fontMetrics();
            int needed = metrics.horizontalAdvance(text);
            if (!button->icon().isNull())
                needed += button->iconSize().width() + 4;
            if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
                needed += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
            if (needed > button->width() || inkLeavesTheBox(metrics, text, button->height(), Qt::AlignVCenter))
                found << QStringLiteral("%1 is cut (%2x%3)").arg(nameOf(button, text)).arg(button->width()).arg(button->height());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            if (qobject_cast<QHeaderView *>(view) || !view->model())
                continue;
            const QAbstractItemModel *model = view->model();
            const QRect shown = view->viewport()->rect();
            int looked = 0;
            for (int row = 0; row < model->rowCount(view->rootIndex()) && looked < 400; ++row) {
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                    const QModelIndex index = model->index(row, column, view->rootIndex());
                    const QRect cell = view->visualRect(index);
                    if (!cell.isValid() || !shown.intersects(cell) || view->indexWidget(index))
                        continue;
                    const QAbstractItemDelegate *delegate = view->itemDelegate(index);
                    if (delegate->metaObject() != &QStyledItemDelegate::staticMetaObject
                        && delegate->metaObject() != &QItemDelegate::staticMetaObject)
                        continue;
                    ++looked;
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.isEmpty() || text.contains(QLatin1Char('\n')))
                        continue;
                    QFont font = view->font();
                    const QVariant own = index.data(Qt::FontRole);
                    if (own.canConvert<QFont>())
                        font = own.value<QFont>();
                    int room = cell.width() - 8;
                    // a list of icons sets its texts under them, not beside
                    auto *list = qobject_cast<QListView *>(view);
                    const bool under = list && list->viewMode() == QListView::IconMode;
                    if (!under && !index.data(Qt::DecorationRole).isNull())
                        room -= view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
                    if (index.data(Qt::CheckStateRole).isValid())
                        room -= 20;
                    if (QFontMetrics(font).horizontalAdvance(text) > room
                        && index.data(Qt::ToolTipRole).toString().trimmed().isEmpty())
                        found << QStringLiteral("%1 row %2 column %3 cuts \"%4\" and has no tooltip")
                                         .arg(nameOf(view, QString()))
                                         .arg(row)
                                         .arg(column)
                                         .arg(text.left(40));
                }
            }
        }
    }
    return found;
}

QStringList cutAtTheBottom(QLabel *label)
{
    const QString text = plainOf(label);
    if (label->height() < label->sizeHint().height())
        return { QStringLiteral("%1 is %2 high for a %3 high line")
                         .arg(nameOf(label, text))
                         .arg(label->height())
                         .arg(label->sizeHint().height()) };
    const QImage shot = label->grab().toImage();
    const QColor behind = shot.pixelColor(0, 0);
    for (int x = 0; x < shot.width(); ++x) {
        if (contrast(shot.pixelColor(x, shot.height() - 1), behind) >= 3.0)
            return { QStringLiteral("%1 has ink on its bottom edge").arg(nameOf(label, text)) };
    }
    return QStringList();
}

QStringList misshapenPictures(QWidget *root)
{
    QStringList found;
    QWidget *window = root->window();
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!shownIn(label, window) || !label->hasScaledContents())
            continue;
        const QPixmap picture = label->pixmap(Qt::ReturnByValue);
        const QRect box = label->contentsRect();
        if (picture.isNull() || box.isEmpty() || picture.width() < 4 || picture.height() < 4)
            continue;
        const double own = double(picture.width()) / picture.height();
        const double drawn = double(box.width()) / box.height();
        if (qAbs(drawn / own - 1.0) > 0.1)
            found << QStringLiteral("%1 draws a %2x%3 picture at %4x%5")
                             .arg(nameOf(label, QString()))
                             .arg(picture.width())
                             .arg(picture.height())
                             .arg(box.width())
                             .arg(box.height());
    }
    // the pictures the delegates of item views draw into their cells
    for (QWidget *widget : shownWidgets(root)) {
        QAbstractItemView *view = viewOf(widget);
        if (!view)
            continue;
        for (const DrawnPicture &picture : drawingOf(widget).pictures) {
            // laid over the whole cell it is the cell's background
            const QRect cell = view->visualRect(view->indexAt(picture.target.center().toPoint()));
            if (cell.isValid() && QRectF(cell).adjusted(-2, -2, 2, 2).contains(picture.target)
                && picture.target.width() >= cell.width() - 2 && picture.target.height() >= cell.height() - 2)
                continue;
            const QSizeF own = picture.source;
            const QSizeF drawn = picture.target.size();
            // icons, marks and the slices of a frame are not pictures
            if (own.width() < MinPictureSide || own.height() < MinPictureSide || drawn.width() < MinPictureSide
                || drawn.height() < MinPictureSide)
                continue;
            const double ratio = (drawn.width() / drawn.height()) / (own.width() / own.height());
            if (qAbs(ratio - 1.0) > 0.1)
                found << QStringLiteral("%1 draws a %2x%3 picture at %4x%5")
                                 .arg(placeOf(widget, QString(), picture.target.center().toPoint()))
                                 .arg(qRound(own.width()))
                                 .arg(qRound(own.height()))
                                 .arg(qRound(drawn.width()))
                                 .arg(qRound(drawn.height()));
        }
    }
    found.removeDuplicates();
    return found;
}

QStringList focusOutside(QWidget *dialog)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == dialog || dialog->isAncestorOf(focus)))
        return QStringList();
    // a window of its own with nothing in it that takes the focus has the
    // keys itself while it is the active window
    if (!focus && dialog->isWindow() && dialog->isActiveWindow())
        return QStringList();
    return { QStringLiteral("%1 \"%2\" is shown without the focus inside it (it is on %3)")
                     .arg(QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle(),
                          focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing")) };
}

QStringList focusMarkMissing(QWidget *root, const QColor &accent)
{
    // the keys go to the window the user looks at: with no window manager
    // to hand activation back, a window left by another is made active
    QWidget *window = root->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        static_cast<void>(QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000));
    }
    QWidget *focus = QApplication::focusWidget();
    const QPointer<QWidget> before = inside(focus, root) ? focus : nullptr;
    const QString named = QStringLiteral("%1 \"%2\": ").arg(QString::fromLatin1(root->metaObject()->className()),
                                                            root->windowTitle());
    QStringList found;
    QPointer<QWidget> first;
    QPointer<QWidget> previous = before;
    bool roundEnded = false;
    // Round the screen's stops until the focus is back at the first one
    // Tab reached; a stop named once is named once.
    for (int stop = 0; stop < MaxTabStops && !roundEnded; ++stop) {
        QWidget *from = previous ? previous.data() : root;
        // where the widget would keep the Tab, it goes to the page as from
        // a widget that hands it on
        if (takesTab(from))
            from = root;
        QTest::keyClick(from, Qt::Key_Tab);
        QString fault;
        // the ring follows the focus at once; a stop without one is given
        // a moment, the first one longer, for a page still laying out
        static_cast<void>(QTest::qWaitFor([&] {
            fault = focusMarkFault(root, accent, previous);
            return fault.isEmpty();
        }, stop == 0 ? 2000 : 500));
        QWidget *now = QApplication::focusWidget();
        if (!fault.isEmpty() && !found.contains(named + fault))
            found << named + fault;
        // a Tab that leaves the keys where they were while the page has
        // other stops: they can never get out by Tab
        if (now && now == previous && inside(now, root) && now != root && tabReachesAChild(root, now))
            found << named + QStringLiteral("Tab does not leave %1: the keys are caught in it").arg(focusPath(now));
        // out of the page, or nowhere else to go: the round ends
        if (!inside(now, root) || now == root || now->isWindow() || now == previous) {
            roundEnded = true;
        } else if (!first) {
            first = now;
        } else if (now == first) {
            roundEnded = true;
        }
        previous = now;
    }
    // stops that Tab goes round among without the first one
    if (!roundEnded && first)
        found << named + QStringLiteral("after %1 presses of Tab the focus never came back to %2, the first stop: "
                                        "the keys are caught among the stops after it")
                                 .arg(MaxTabStops)
                                 .arg(focusPath(first));
    return found;
}

QStringList leftByKey(QWidget *shown, QWidget *under, int key)
{
    const QPointer<QWidget> page(shown);
    const QPointer<QWidget> below(under);
    const QString named = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(shown->metaObject()->className()),
                                                       shown->isWindow() ? shown->windowTitle() : shown->objectName());
    const QString pressed = key == Qt::Key_Escape ? QStringLiteral("Escape") : QStringLiteral("Return");
    QStringList found;
    // the keys go to the window the user looks at
    QWidget *window = shown->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        static_cast<void>(QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000));
    }
    QWidget *focus = QApplication::focusWidget();
    if (!inside(focus, shown)) {
        found << QStringLiteral("%1: the keys are not in it for %2 (they are on %3)")
                         .arg(named, pressed, focusPath(focus));
        focus = shown;
    }
    QTest::keyClick(focus, Qt::Key(key));
    if (!QTest::qWaitFor([&page] { return !page || !page->isVisible(); }, 5000)) {
        found << QStringLiteral("%1 stays after %2").arg(named, pressed);
        return found;
    }
    if (!below)
        return found;
    if (!below->isVisible()) {
        found << QStringLiteral("%1: after %2 what lay under it (%3) does not show").arg(named, pressed, focusPath(below));
        return found;
    }
    // the keys come back into what lay under it: a page laid in the window
    // holds them itself, a window holds them or has nothing to hold them
    QWidget *belowWindow = below->window();
    const auto keysBack = [&below, belowWindow] {
        if (!below)
            return true;
        QWidget *now = QApplication::focusWidget();
        return now ? inside(now, below) : below == belowWindow && QApplication::activeWindow() == belowWindow;
    };
    if (!QTest::qWaitFor(keysBack, 5000))
        found << QStringLiteral("%1: after %2 the keys do not come back to %3 (they are on %4)")
                         .arg(named, pressed, focusPath(below), focusPath(QApplication::focusWidget()));
    return found;
}

StepFaults::StepFaults()
    : m_windowless(new WindowlessDialogs)
{
}

StepFaults::~StepFaults()
{
    delete m_windowless;
}

void StepFaults::collect()
{
    add(m_windowless->take());
}

void StepFaults::setStep(const QString &step)
{
    // what the filter saw so far was seen at the step before
    collect();
    m_step = step;
}

void StepFaults::add(const QStringList &faults)
{
    const QString at = m_step.isEmpty() ? QStringLiteral("before the first step") : m_step;
    for (const QString &fault : faults)
        m_found << at + QStringLiteral(": ") + fault;
}

QStringList StepFaults::take()
{
    collect();
    QStringList found;
    found.swap(m_found);
    return found;
}

WindowlessDialogs::WindowlessDialogs(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

WindowlessDialogs::~WindowlessDialogs()
{
    qApp->removeEventFilter(this);
}

QStringList WindowlessDialogs::take()
{
    QStringList found;
    found.swap(m_found);
    return found;
}

bool WindowlessDialogs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow()) {
            const QString name = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(dialog->metaObject()->className()),
                                                                 dialog->windowTitle());
            if (!dialog->parentWidget())
                m_found << name + QStringLiteral(" is shown without the window it belongs to");
            else if (!dialog->parentWidget()->window()->isVisible())
                m_found << name + QStringLiteral(" is shown before the window it belongs to");
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ScreenChecks
} // namespace VomixTest
