#ifndef ALBUMCOVERFIXTURE_H
#define ALBUMCOVERFIXTURE_H

// What the album cover tests share: the endpoints on one fake service, the
// account's settings, cover lists and the cards of a model.

#include "accountstatus.h"
#include "albumcovermodel.h"
#include "albumcoverview.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAbstractItemView>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace AlbumCoverFixture {

// "defalut" serves the pictures under /files: a relative "covers/a.png"
// is fetched from /files/covers/a.png.
inline void pointEndpoints(VomixTest::FakeMakerService &service)
{
    Fendal::VSetting().setValue("session_id", "sess-albums");
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(service.url("/files/index.php?"));
    Fendal::VNetwork::getInstance("album")->setServerUrl(service.url("/album/index.php?"));
    Fendal::VNetwork::getInstance("album-dolmu")->setServerUrl(service.url("/dolmu/index.php?"));
    Fendal::VDataBase::getInstance()->setName("albums");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

// A factory (user_type 0) or a dealer (1) with its uid and retuid.
inline void signIn(bool factory, const QString &uid, const QString &retuid, const QString &albums = QString())
{
    Fendal::VSetting settings;
    settings.setValue("user_type", factory ? 0 : 1);
    settings.setValue("uid", uid);
    settings.setValue("albums", albums);
    AccountStatus::instance()->m_retUid = retuid;
    AccountStatus::instance()->m_userGroup.m_role = 0;
}

inline void setGrant(bool tobrin, int role)
{
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, tobrin);
    AccountStatus::instance()->m_userGroup.m_role = role;
}

struct Cover
{
    QString id;
    QString name;
    QString uid;
    QString thumb;
    QString mark;
};

inline QByteArray coverList(const QList<Cover> &covers)
{
    QJsonArray list;
    for (const Cover &cover : covers) {
        list.append(QJsonObject { { "id", cover.id }, { "name", cover.name }, { "uid", cover.uid },
                                  { "thumb_url", cover.thumb }, { "file_url", QString() },
                                  { "mark", cover.mark } });
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

inline QStringList ids(const QAbstractItemModel &model)
{
    QStringList all;
    for (int row = 0; row < model.rowCount(); ++row)
        all << model.index(row, 0).data(AlbumCoverModel::IdRole).toString();
    return all;
}

// A picture already in the picture cache under that address.
inline void cachePicture(const QString &url, const QByteArray &bytes)
{
    QFile file(PhotoManager::cachePathForUrl(url));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

} // namespace AlbumCoverFixture

#endif // ALBUMCOVERFIXTURE_H
