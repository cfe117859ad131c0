/*
 * Builds a frameless window over the primary screen's available area, with a FullView filling it
 * and buttons floating on top. The constructor does nearly all the work: it settles the window's
 * size, lays out the view, then places the buttons by hand from the screen's width and height, so
 * their positions are worked out just once. Pictures come in through setPixmap() and go straight
 * to the view. The arrows only emit signals; the owner answers by setting another picture and
 * calling setArrowsVisible() to match.
 */
#include "showfullview.h"

#include "button.h"
#include "editionconfig.h"
#include "fullview.h"
#include "viewresources.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

ShowFullView::ShowFullView(QWidget *parent)
    : QWidget(parent)
{
    ViewResources::ensureLoaded();

    setObjectName(QStringLiteral("ShowFullView"));
    setWindowTitle(tr("vomix"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(918, 646);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // Created before the buttons, because later siblings are stacked above earlier ones and the
    // buttons have to lie over the picture.
    m_view = new FullView(this);
    m_view->setObjectName(QStringLiteral("graphicsView"));
    m_view->setMinimumSize(800, 600);
    m_view->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
    verticalLayout->addWidget(m_view);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    setGeometry(area);
    // Owners set the picture before showing the window: the view must have
    // its final size by then for the fit to be right.
    verticalLayout->activate();
    // Only the size is kept: the buttons are children, so their coordinates start at the window's
    // own corner, wherever the available area begins on the screen.
    const int w = area.width();
    const int h = area.height();

    auto makeButton = [this](const char *name) {
        auto *button = new Button(this);
        button->setObjectName(QLatin1String(name));
        return button;
    };

    backButton = makeButton("backButton");
    backButton->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                          QStringLiteral(":images/retreat_press.png"));
    backButton->setFixedSize(40, 40);
    backButton->move(0, 0);

    quitButton = makeButton("quitButton");
    quitButton->setImages(QStringLiteral(":images/quit.png"), QStringLiteral(":images/quit_press.png"),
                          QStringLiteral(":images/quit_press.png"));
    quitButton->setFixedSize(30, 30);
    quitButton->move(w - 30, 0);

    preButton = makeButton("preButton");
    preButton->setImages(QStringLiteral(":images/left_exit.png"), QStringLiteral(":images/left_press.png"),
                         QStringLiteral(":images/left_press.png"));
    preButton->setImageCentered();
    preButton->setFixedSize(60, h - 25);
    preButton->move(0, 50);
    // An explicit hide() keeps a child hidden when its window is shown, so the arrows stay away
    // until setArrowsVisible() asks for them.
    preButton->hide();

    nextButton = makeButton("nextButton");
    nextButton->setImages(QStringLiteral(":images/right.png"), QStringLiteral(":images/right_press.png"),
                          QStringLiteral(":images/right_press.png"));
    nextButton->setImageCentered();
    nextButton->setFixedSize(60, h - 25);
    // On an area 1920 wide this is x = 1840; the 60 pixel button ends at 1900, leaving 20 pixels
    // to the right edge.
    nextButton->move(w - 80, 50);
    nextButton->hide();

    largerButton = makeButton("largerButton");
    smallerButton = makeButton("smallerButton");
    // Both zoom buttons exist in every edition, so the connections below need no check; outside
    // the TV edition they stay hidden, without picture or position.
    largerButton->hide();
    smallerButton->hide();
    if (EditionConfig::instance()->m_tvVersion) {
        const QString larger = QStringLiteral(":images/larger.png");
        const QString smaller = QStringLiteral(":images/smaller.png");
        largerButton->setImages(larger, larger, larger);
        largerButton->setFixedSize(40, 40);
        largerButton->move(w - 50, h - 50);
        largerButton->show();
        smallerButton->setImages(smaller, smaller, smaller);
        smallerButton->setFixedSize(40, 40);
        smallerButton->move(w - 100, h - 50);
        smallerButton->show();
    }

    connect(backButton, &Button::clicked, this, &QWidget::close);
    connect(quitButton, &Button::clicked, this, &QWidget::close);
    // Signal to signal: the window keeps no list of pictures and cannot step through them itself.
    connect(preButton, &Button::clicked, this, &ShowFullView::sPreClick);
    connect(nextButton, &Button::clicked, this, &ShowFullView::sNextClick);
    connect(largerButton, &Button::clicked, m_view, &FullView::setLarger);
    connect(smallerButton, &Button::clicked, m_view, &FullView::setSmaller);
}

void ShowFullView::setPixmap(const QPixmap &pixmap)
{
    m_view->setPixmap(pixmap);
}

void ShowFullView::setArrowsVisible(bool previous, bool next)
{
    preButton->setVisible(previous);
    nextButton->setVisible(next);
}

void ShowFullView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
