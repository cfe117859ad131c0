/*
 * Shows one product of a group as a thumbnail with a numbered caption and a swap button. Clicks
 * are only passed on as signals; the owner picks the new product, does the swapping and sets the
 * number.
 */
#include "singlesetwdt.h"

#include "button.h"
#include "photomanager.h"
#include "publicfunc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SingleSetWdt::SingleSetWdt(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(130, 160);
    m_btnImage = new Button(this);
    m_btnImage->setObjectName(QStringLiteral("btnImage"));
    m_btnImage->setFixedSize(92, 120);
    m_btnImage->setImageCentered();
    m_btnImage->showFrame();
    m_btnSwap = new Button(this);
    m_btnSwap->setObjectName(QStringLiteral("btnSwap"));
    m_btnSwap->setFixedSize(30, 20);
    m_btnSwap->setImage(QStringLiteral(":images/swap.png"));
    m_btnSwap->hide();
    m_lbName = new QLabel(this);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setFixedHeight(30);
    m_lbName->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout;
    row->addWidget(m_btnImage);
    row->addWidget(m_btnSwap);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    column->addWidget(m_lbName);

    connect(m_btnImage, &Button::clicked, this, &SingleSetWdt::sChangePic);
    connect(m_btnSwap, &Button::clicked, this, &SingleSetWdt::sWap);
}

// The thumbnail's address is looked up by the product id and turned into its path in the picture
// cache, which the button then shows. A product without an address sets an empty path, so the
// former product's path does not stay on the tile.
void SingleSetWdt::setProduct(const QString &id)
{
    m_id = id;
    const QString thumb = PublicFunc::productPictureUrls(id).value(QStringLiteral("thumb_url")).toString();
    m_btnImage->setImage(thumb.isEmpty() ? QString() : PhotoManager::cachePathForUrl(thumb));
}

void SingleSetWdt::setNumber(int number)
{
    m_number = number;
    m_lbName->setText(tr("第") + QString::number(number) + tr("张"));
}

QString SingleSetWdt::numberText() const
{
    return m_lbName->text();
}

void SingleSetWdt::setSwapVisible(bool visible)
{
    m_btnSwap->setVisible(visible);
}

// isHidden reflects what setSwapVisible last asked for; isVisible would also be false while the
// dialog around the tile is not on screen.
bool SingleSetWdt::isSwapVisible() const
{
    return !m_btnSwap->isHidden();
}
