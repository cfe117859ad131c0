/*
 * Keeps a picture, or an animation, and a caption colour for each of three states, and paints the
 * pair that fits the current one. Mouse, key and focus handlers move between the states through
 * showState(), set m_currentColor beside it, and send the signals; paintEvent() only reads what
 * they left, with the checked mark overriding both. The setters fill the per-state arrays through
 * loadState(), and showState() does nothing until one of them has set m_hasPictures. Keys follow
 * the same path as the mouse in two halves, pressByKey() and releaseByKey().
 */
#include "button.h"

#include "plaintext.h"
#include "widgetresources.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPointer>

Button::Button(QWidget *parent)
    : QLabel(parent)
{
    WidgetResources::ensureLoaded();
    setScaledContents(true);
    setFixedSize(95, 30);
    // reached by Tab only: a click must not pull the focus out of a field
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
    QFont f = font();
    f.setFamily(tr("微软雅黑"));
    setFont(f);
    // The action belongs to the button and is reused by each context menu; triggering it ends in
    // sDelBtn().
    m_deleteAction = new QAction(tr("删除"), this);
    connect(m_deleteAction, &QAction::triggered, this, &Button::delBtn);
}

Button::~Button()
{
    // The movies are made without a parent, so the button has to delete them itself; states with a
    // still picture hold null.
    for (QMovie *movie : m_movies)
        delete movie;
}

void Button::loadState(State state, const QString &path)
{
    // Both slots are emptied first, so that a state holds either a movie or a still picture, never
    // both.
    delete m_movies[state];
    m_movies[state] = nullptr;
    m_pictures[state] = QPixmap();
    // Only the normal picture's path is kept for picturePath().
    if (state == Normal)
        m_picturePath = path;
    if (path.right(3) == QLatin1String("gif")) {
        QMovie *movie = new QMovie(path);
        m_movies[state] = movie;
        // Indexed by State, so the order here must follow the enum.
        static const decltype(&Button::normalMovieFrameChanged) frameSlots[3] = {
            &Button::normalMovieFrameChanged, &Button::hoverMovieFrameChanged,
            &Button::pressedMovieFrameChanged};
        connect(movie, &QMovie::frameChanged, this, frameSlots[state]);
        // The label's own painting is not used: repaint with each new frame.
        connect(movie, &QMovie::updated, this, qOverload<>(&QWidget::update));
    } else {
        m_pictures[state] = QPixmap(path);
    }
    m_hasPictures = true;
}

// Makes `state` the shown one: its animation restarts, or its still picture
// becomes the current one.
void Button::showState(State state)
{
    // Without pictures m_state stays as it is, and the callers' m_currentColor alone shows the
    // state.
    if (!m_hasPictures)
        return;
    m_state = state;
    if (m_movies[state])
        m_movies[state]->start();
    update();
}

QPixmap Button::frame(State state) const
{
    // A movie that has stopped still gives its last frame, so a finished animation stays on show.
    return m_movies[state] ? m_movies[state]->currentPixmap() : m_pictures[state];
}

void Button::setImages(const QString &normal, const QString &hover, const QString &pressed)
{
    loadState(Normal, normal);
    loadState(Hover, hover);
    loadState(Pressed, pressed);
    showState(Normal);
}

void Button::setImage(const QString &path)
{
    setImages(path, path, path);
}

void Button::setImage(const QPixmap &pixmap)
{
    // The three states share one picture, so hover and press change only the caption colour.
    for (int s = Normal; s <= Pressed; ++s) {
        delete m_movies[s];
        m_movies[s] = nullptr;
        m_pictures[s] = pixmap;
    }
    m_picturePath.clear();
    m_hasPictures = true;
    showState(Normal);
}

void Button::setPressedImage(const QString &path)
{
    // Only showState() starts a movie, so an animation loaded here begins with the next press.
    loadState(Pressed, path);
    update();
}

void Button::setText(const QString &text)
{
    m_text = text;
    update();
}

void Button::setTextColors(const QString &normal, const QString &hover, const QString &pressed)
{
    // A name QColor can't read gives an invalid colour, which paintEvent() replaces with black.
    m_colors[Normal] = QColor(normal);
    m_colors[Hover] = QColor(hover);
    m_colors[Pressed] = QColor(pressed);
    m_currentColor = m_colors[Normal];
    update();
}

void Button::setTextColor(const QString &name)
{
    m_colors[Normal] = m_colors[Hover] = m_colors[Pressed] = m_currentColor = QColor(name);
}

void Button::setTextColor(int r, int g, int b)
{
    m_colors[Normal] = m_colors[Hover] = m_colors[Pressed] = m_currentColor = QColor(r, g, b);
}

void Button::setFontSize(int points)
{
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void Button::setUnderline()
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

void Button::setHoverUnderline()
{
    m_hoverUnderline = true;
}

void Button::setTextIndent(int indent)
{
    m_textIndentMode = true;
    m_textIndent = indent;
}

void Button::setFitPending(bool pending)
{
    m_fitPending = pending;
}

void Button::applyDialogStyle(DialogRole role)
{
    setFixedSize(69, 29);
    setFont(QFont(QStringLiteral("微软雅黑"), 11));
    if (role == ConfirmRole) {
        setTextColor(QStringLiteral("white"));
        setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                  QStringLiteral(":/images/yes_button_press.png"));
    } else {
        setTextColor(QStringLiteral("black"));
        setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                  QStringLiteral(":/images/cancel_press.png"));
    }
}

void Button::setImageCentered()
{
    m_imageCentered = true;
    update();
}

void Button::showFrame()
{
    m_frame = true;
}

void Button::setBackgroundColor(const QString &colour)
{
    m_background = colour;
    // This replaces the button's whole style sheet, so a rule set on it earlier is lost.
    setStyleSheet(QStringLiteral("background-color: ") + colour + QLatin1Char(';'));
}

void Button::setBackgroundColor(const QColor &colour)
{
    // name() has the form #RRGGBB, so the alpha of the colour is dropped.
    setBackgroundColor(colour.name());
}

void Button::setTip(const QString &tip)
{
    m_tip = tip;
    setToolTip(PlainText::toolTip(tip));
}

void Button::setChecked(bool checked)
{
    m_checked = checked;
    // The parity alternates with each call that checks: the first gives 0, the second 1, the third
    // 0. Unchecking leaves it alone.
    if (checked)
        m_checkParity = m_checkCount++ % 2;
    update();
}

void Button::setEnabled(bool enabled)
{
    // QWidget::setEnabled() is not virtual, so a call through a QWidget pointer passes m_enabled
    // by.
    m_enabled = enabled;
    QLabel::setEnabled(enabled);
}

void Button::setDeletable(bool deletable)
{
    m_deletable = deletable;
    // The small button is made once and kept; when deletable is switched off, enterEvent() merely
    // stops showing it.
    if (deletable && !m_deleteButton) {
        m_deleteButton = new Button(this);
        m_deleteButton->setFixedSize(16, 16);
        m_deleteButton->move(0, 0);
        m_deleteButton->setImage(QStringLiteral(":/images/del.png"));
        connect(m_deleteButton, &Button::clicked, this, &Button::deleteClick, Qt::DirectConnection);
        m_deleteButton->hide();
    }
}

void Button::setShareIds(const QString &ids)
{
    // Ids are added to those already there, and empty parts are skipped: "3,,7" adds "3" and "7".
    for (const QString &id : ids.split(QLatin1Char(','))) {
        if (!id.isEmpty())
            m_shareIds.append(id);
    }
}

void Button::resetChecked()
{
    m_catalogueMark = false;
}

void Button::stopAtLastFrame(State state, int frame)
{
    // Frames count from 0, so of 8 frames number 7 stops the movie. A frame count of 0, meaning
    // unknown, never matches, and the movie then loops as its file says.
    QMovie *movie = m_movies[state];
    if (movie && frame + 1 == movie->frameCount())
        movie->stop();
}

void Button::normalMovieFrameChanged(int frame)
{
    stopAtLastFrame(Normal, frame);
}

void Button::hoverMovieFrameChanged(int frame)
{
    stopAtLastFrame(Hover, frame);
}

void Button::pressedMovieFrameChanged(int frame)
{
    stopAtLastFrame(Pressed, frame);
}

void Button::setCount()
{
    m_counter = 0;
}

void Button::deleteClick()
{
    // Sent before the signals are blocked, or it would not go out itself.
    emit delClicked();
    // The owner is about to remove this button.
    blockSignals(true);
}

void Button::delBtn()
{
    emit sDelBtn();
}

void Button::enterEvent(QEvent *event)
{
    Q_UNUSED(event)
    if (!m_enabled)
        return;
    // The key handlers read this to choose the picture to return to after a press.
    m_hovered = true;
    showState(Hover);
    m_currentColor = m_colors[Hover];
    if (m_hoverUnderline) {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
    }
    if (m_deletable && m_deleteButton)
        m_deleteButton->show();
    update();
    setCursor(Qt::PointingHandCursor);
}

void Button::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    m_hovered = false;
    // There is no check of m_enabled here, so a button switched off under the pointer still loses
    // its hover look.
    showState(Normal);
    m_currentColor = m_colors[Normal];
    if (m_hoverUnderline) {
        QFont f = font();
        f.setUnderline(false);
        setFont(f);
    }
    if (m_deletable && m_deleteButton)
        m_deleteButton->hide();
    update();
    setCursor(Qt::ArrowCursor);
}

void Button::mousePressEvent(QMouseEvent *event)
{
    // Goes out for any mouse button and before the check of m_enabled; the pressed look is for the
    // left one only.
    emit mousePressed();
    if (m_enabled) {
        if (event->button() != Qt::LeftButton)
            return;
        showState(Pressed);
        m_currentColor = m_colors[Pressed];
        update();
    }
    QLabel::mousePressEvent(event);
}

void Button::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseRelease();
    QLabel::mouseReleaseEvent(event);
    if (!m_enabled)
        return;
    m_currentColor = m_colors[Hover];
    update();
    if (event->button() == Qt::LeftButton) {
        showState(Hover);
        emit clicked();
    } else if (event->button() == Qt::RightButton) {
        emit rightClicked();
    }
}

// The base handler treats the double click as one more press, and a release follows, so a listener
// gets clicked, doubleClicked and clicked again.
void Button::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_enabled)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

bool Button::takesKeys() const
{
    // isEnabled() is also false when a parent is disabled, which m_enabled doesn't know.
    return m_enabled && isEnabled() && isVisible();
}

// The key presses the button as the mouse would: the pressed picture while
// held, then the same signals as a left click. False when a handler of the
// press took the button away.
bool Button::pressByKey()
{
    QPointer<Button> alive(this);
    emit mousePressed();
    if (!alive)
        return false;
    showState(Pressed);
    m_currentColor = m_colors[Pressed];
    update();
    return true;
}

void Button::releaseByKey()
{
    QPointer<Button> alive(this);
    emit mouseRelease();
    if (!alive)
        return;
    // The pointer may be elsewhere during a key press, so hover is not taken for granted as it is
    // after a mouse release.
    showState(m_hovered ? Hover : Normal);
    m_currentColor = m_colors[m_hovered ? Hover : Normal];
    update();
    emit clicked();
}

void Button::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier and must still press; with Ctrl, Shift or Alt the
    // key goes to the base class.
    if (!presses || event->modifiers() & ~Qt::KeypadModifier || !takesKeys()) {
        QLabel::keyPressEvent(event);
        return;
    }
    // a held key presses once
    event->accept();
    if (event->isAutoRepeat() || m_spaceDown)
        return;
    // Space clicks on its release, while Return and Enter do both halves at once and leave nothing
    // held.
    if (key == Qt::Key_Space)
        m_spaceDown = pressByKey();
    else if (pressByKey())
        releaseByKey();
}

void Button::keyReleaseEvent(QKeyEvent *event)
{
    // A Space pressed while the focus was elsewhere ends here without a click.
    if (event->key() != Qt::Key_Space || !m_spaceDown) {
        QLabel::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A held key also sends repeated releases; taking one for the real release would click too
    // early.
    if (event->isAutoRepeat())
        return;
    m_spaceDown = false;
    if (takesKeys())
        releaseByKey();
}

void Button::focusOutEvent(QFocusEvent *event)
{
    // the focus left while Space was held: let go without a click, as a
    // press dragged off the button ends
    if (m_spaceDown) {
        // Cleared before the signal, so that the later release of Space finds no press to finish.
        m_spaceDown = false;
        emit mouseRelease();
        showState(m_hovered ? Hover : Normal);
        m_currentColor = m_colors[m_hovered ? Hover : Normal];
        update();
    }
    QLabel::focusOutEvent(event);
}

void Button::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_deleteMenu) {
        QMenu menu;
        menu.addAction(m_deleteAction);
        menu.exec(event->globalPos());
    }
    QLabel::contextMenuEvent(event);
}

void Button::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (m_hasPictures) {
        // A checked button shows the pressed picture whatever the pointer does.
        const QPixmap picture = frame(m_checked ? Pressed : m_state);
        if (!picture.isNull()) {
            QRect target = rect();
            // Centred, the picture keeps its own size: 15 x 10 on a 95 x 30 button lands at (40,
            // 10). Otherwise it is stretched over the whole button.
            if (m_imageCentered)
                target = QRect((width() - picture.width()) / 2, (height() - picture.height()) / 2,
                               picture.width(), picture.height());
            painter.drawPixmap(target, picture);
        }
    }

    const QColor colour = m_checked ? m_colors[Pressed] : m_currentColor;
    painter.setPen(colour.isValid() ? colour : QColor(Qt::black));
    painter.setFont(font());
    // Indented text starts 5 pixels after the indent, so 20 puts it at x = 25, and it doesn't
    // wrap.
    if (m_textIndentMode)
        painter.drawText(QRect(m_textIndent + 5, 0, width() - 5, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_text);
    else
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_text);

    // Cleared first, since the new font brings another paint. The caption above was drawn in the
    // old font and is corrected by that paint. A later setText() doesn't ask for a new fit;
    // setFitPending() does.
    if (m_fitPending) {
        m_fitPending = false;
        fitFont();
    }

    if (m_frame) {
        painter.setPen(QPen(QColor(Qt::gray), 1));
        painter.drawRoundedRect(QRect(0, 0, width() - 2, height() - 2), 5, 5);
    }
}

// Shrinks the font so that the caption fits the width, for the next paint.
void Button::fitFont()
{
    // Each character counts as 1.34 times the point size in pixels. Ten characters at 11 points
    // give 14 * 10 = 140, too wide for 95, so the size becomes 9 / 1.34, about 6.7 points. The
    // font only ever shrinks here.
    const int n = m_text.length();
    if (n == 0)
        return;
    QFont f = font();
    if (int(f.pointSizeF() * 1.34) * n > width()) {
        f.setPointSizeF((width() / n) / 1.34);
        setFont(f);
    }
}
