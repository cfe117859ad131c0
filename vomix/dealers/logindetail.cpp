/*
 * Builds one fixed-height row with two texts and a platform picture, and refills it on request.
 * The constructor lays out the labels with placeholder text, and setDetail() then stores the three
 * values and shows them, turning the type code into a picture through platformPicture().
 */
#include "logindetail.h"
#include "plaintext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

LoginDetail::LoginDetail(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(90);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(12);
    row->addSpacerItem(new QSpacerItem(100, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_lbTime = new QLabel(QStringLiteral("TextLabel"), this);
    m_lbTime->setObjectName(QStringLiteral("lb_time"));
    row->addWidget(m_lbTime);
    m_lbAddress = new QLabel(QStringLiteral("TextLabel"), this);
    m_lbAddress->setObjectName(QStringLiteral("lb_address"));
    row->addWidget(m_lbAddress);
    m_lbType = new QLabel(this);
    m_lbType->setObjectName(QStringLiteral("lb_type"));
    // The label stays 60 by 60 and the picture is scaled to it, so picture files of differing
    // sizes do not shift the row.
    m_lbType->setFixedSize(60, 60);
    m_lbType->setScaledContents(true);
    row->addWidget(m_lbType);
    row->addSpacerItem(new QSpacerItem(220, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

QString LoginDetail::platformPicture(const QString &type)
{
    if (type == QLatin1String("0"))
        return QStringLiteral(":/images/windows.png");
    if (type == QLatin1String("1"))
        return QStringLiteral(":/images/apple.png");
    if (type == QLatin1String("2"))
        return QStringLiteral(":/images/android.png");
    return QString();
}

void LoginDetail::setDetail(QString time, QString address, QString type)
{
    m_time = time;
    m_address = address;
    m_type = type;
    PlainText::show(m_lbAddress, address);
    PlainText::show(m_lbTime, time);
    const QString picture = platformPicture(type);
    // An empty path, as for type "3", sets a null pixmap, which clears a picture left by an
    // earlier call.
    m_lbType->setPixmap(picture.isEmpty() ? QPixmap() : QPixmap(picture));
}
