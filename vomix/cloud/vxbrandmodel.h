#ifndef VXBRANDMODEL_H
#define VXBRANDMODEL_H

#include "distributergroup.h"

#include <QList>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QVariant>

class BrandDlgUtil;
class SetLogoDlgUtil;
class VXDistributer;

// The account's brands, one row per brand, each with the server records of
// its four pictures: 0 sign-in logo, 1 sign-in background, 2 main logo,
// 3 main background. For the default brand it also keeps the settings the
// sign-in page and the main window read.
class VXBrandModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role {
        LoginImageUrlRole = Qt::UserRole,        // 256
        LoginImageLocalRole,                     // 257
        LoginLogoUrlRole,                        // 258
        LoginLogoLocalRole,                      // 259
        LoginLogoTextRole,                       // 260
        MainImageUrlRole,                        // 261
        MainImageLocalRole,                      // 262
        MainLogoUrlRole,                         // 263
        MainLogoLocalRole,                       // 264
        MainLogoTextRole,                        // 265
        LoginLogoIdRole,                         // 266
        LoginImageIdRole,                        // 267
        MainLogoIdRole,                          // 268
        MainImageIdRole,                         // 269
        LoginLogoStateRole,                      // 270
        LoginImageStateRole,                     // 271
        MainLogoStateRole,                       // 272
        MainImageStateRole,                      // 273
        DefaultRole                              // 274
    };

    explicit VXBrandModel(QObject *parent = nullptr);
    ~VXBrandModel() override;

    // Roles of a picture kind 0-3.
    static int urlRole(int type);
    static int localRole(int type);
    static int idRole(int type);
    static int stateRole(int type);
    // Logo kinds only (0 and 2); -1 otherwise.
    static int textRole(int type);

    // Where a new brand's picture of a kind starts out.
    static QString defaultPictureUrl(int type);

    bool loadBrands();
    bool addBrand(const QString &name);
    // Why the last add or rename failed, in words for the user; empty when
    // it was refused before anything was sent (and said then).
    QString failureReason() const { return lastFailure; }
    bool renameBrand(const QModelIndex &index, const QString &newName);
    bool deleteBrand(const QModelIndex &index);
    bool brandHasDistributers(const QString &name) const;
    bool setDefaultBrand(const QModelIndex &index);
    void changeImage(const QString &fileName, int type, int state, const QModelIndex &index);
    bool changeLoginLogoText(const QString &text, const QModelIndex &index);
    bool changeMainLogoText(const QString &text, const QModelIndex &index);
    bool clearLogo(const QModelIndex &index, int type);
    void setDistributers(const QList<DistributerGroup> &groups);
    QList<DistributerGroup> distributerGroups() const { return groups; }

    // The row holding this picture record id, or an invalid index.
    QModelIndex indexOfRecord(const QString &id) const;

public slots:
    void loadBrandLogoAndBackground();
    void loadBrandLogoAndBackgroundDone(const QString &content);
    void uploadImage(const QString &fileName, const QString &id, const QVariant &data);
    void uploadImageDone(const QString &remoteUrl, const QString &localUrl, const QVariant &data);

signals:
    // Carries the model index of the row whose picture has arrived.
    void downloadBrandImageFinished(QVariant index);
    void loadBrandDataDone();
    void changeImageFinished(bool succeed);
    void deleteBrandFailed(QString msg);

private:
    void queueDownload(const QString &url, const QString &localFile, const QString &recordId);
    void brandImageDownloaded(const QVariant &recordId);
    bool changeLogoText(const QString &text, const QModelIndex &index, int type);
    // Drops the picture records a failed add made; false when refused.
    bool takeBackBrand(const QString &name);
    // The row an upload belongs to, found again when it ends.
    QStandardItem *uploadRow(const QVariantMap &data) const;

    QList<DistributerGroup> groups;
    QString lastFailure;
    SetLogoDlgUtil *loginPhotoRequests = nullptr;
    BrandDlgUtil *brandRequests = nullptr;
};

void fillDistributerTable(QStandardItemModel *model, const QList<VXDistributer> &list);
void appendDistributerRow(QStandardItemModel *model, const VXDistributer &d);

#endif // VXBRANDMODEL_H
