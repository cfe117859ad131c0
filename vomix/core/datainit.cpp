/*
 * Chooses which PublicFunc loads run for a global, a conditional or an offline start, and passes
 * sLoadAllClientOk on as sLoadGlobalDone. No signal here reports the photo or server map requests
 * started beside the client load.
 */
#include "datainit.h"

#include "loadbalance.h"
#include "publicfunc.h"
#include "publicphotologic.h"

DataInit::DataInit(QObject *parent)
    : QObject(parent), m_publicFunc(PublicFunc::getInstance())
{
    connect(m_publicFunc, &PublicFunc::sLoadAllClientOk, this, &DataInit::sLoadGlobalDone);
}

void DataInit::loadGlobalData()
{
    // Made on this thread so that its reply is handled here as well.
    auto *photoLogic = new PublicPhotoLogic(this);
    photoLogic->loadData();
    LoadBalance::getInstance()->requestServerMap();
    m_publicFunc->loadAllClient();
}

void DataInit::loadDataByCondition()
{
    // Offline, the album covers are the only load; the library, album and manager version loads
    // are skipped.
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
