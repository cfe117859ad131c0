#include "datainit.h"

#include "loadbalance.h"
#include "publicfunc.h"
#include "publicphotologic.h"
#include "vreply.h"

#include <QNetworkReply>

DataInit::DataInit(QObject *parent)
    : QObject(parent), m_publicFunc(PublicFunc::getInstance())
{
}

void DataInit::loadGlobalData()
{
    // Made on this thread so that its reply is handled here as well.
    auto *photoLogic = new PublicPhotoLogic(this);
    // The replies live on this thread: it ends only when all three are in,
    // whatever answer to someone else's request comes meanwhile.
    for (QNetworkReply *reply : { photoLogic->loadData(), LoadBalance::getInstance()->requestServerMap(),
                                  m_publicFunc->loadAllClient() }) {
        if (!reply)
            continue;
        ++m_openReplies;
        // after the handlers the request objects gave it
        Fendal::VReply::onFinished(reply, this, [this](QNetworkReply *) { replyFinished(); });
    }
    if (m_openReplies == 0)
        emit sLoadGlobalDone();
}

void DataInit::replyFinished()
{
    if (--m_openReplies == 0)
        emit sLoadGlobalDone();
}

void DataInit::loadDataByCondition()
{
    if (offline) {
        m_publicFunc->loadAlbumCoverFromLocal();
        return;
    }
    m_publicFunc->loadLibrary();
    m_publicFunc->loadAlbum();
    m_publicFunc->loadLibraryManagerVersion();
}

void DataInit::loadLibOffline()
{
    m_publicFunc->loadLibraries();
    emit sLoadOffLineDone();
}
