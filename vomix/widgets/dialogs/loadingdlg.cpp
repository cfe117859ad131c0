/*
 * Builds a small waiting window with a line of text above a centred, running animation. It has no
 * logic for ending itself, and the animation moves only while the event loop runs, so a caller
 * that blocks the loop freezes the picture.
 */
#include "loadingdlg.h"

#include "formwidgetresources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QVBoxLayout>

LoadingDlg::LoadingDlg(QWidget *parent)
    : QDialog(parent)
{
    // Comes before QMovie opens its picture, whose ":" path leads into the compiled-in resources.
    FormWidgetResources::ensureLoaded();

    setObjectName(QStringLiteral("LoadingDlg"));
    resize(316, 137);
    setWindowTitle(QString());

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_text = new QLabel(tr("正在初始化数据，请稍等..."), this);
    m_text->setObjectName(QStringLiteral("lblText"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("lblPhoto"));
    m_photo->setFixedSize(48, 48);
    row->addWidget(m_photo);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setValue(24);
    layout->addWidget(m_progress);

    setStyleSheet(QStringLiteral("background-color:white"));
    // The dialog is made the owner because QLabel::setMovie() does not take the movie over.
    m_movie = new QMovie(QStringLiteral(":images/loading.gif"), QByteArray(), this);
    m_photo->setMovie(m_movie);
    m_movie->start();
    setWindowFlags(Qt::WindowCloseButtonHint);
    // A hidden widget takes no room in the layout, so only the text and the picture show.
    m_progress->hide();
}
