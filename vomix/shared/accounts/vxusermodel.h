#ifndef VXUSERMODEL_H
#define VXUSERMODEL_H

#include "loadserial.h"
#include "vxabstractmodel.h"
#include "vxclient.h"

#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QNetworkReply;

// The users of the account, one row of eleven columns each, read from and
// written to the "user" route service.
class VXUserModel : public VXAbstractModel {
  Q_OBJECT

public:
  enum Column {
    NameColumn,
    AccountColumn,
    CityColumn,
    BrandColumn,
    LibraryColumn,
    AlbumColumn,
    StateColumn,
    LoginColumn,
    GroupColumn,
    EditColumn,
    DeleteColumn,
    ColumnCount
  };
  static constexpr int UserRole = Qt::UserRole + 1;

  explicit VXUserModel(QObject *parent = nullptr);

  // Told the answer of one save: saved, or the service's refusal (without
  // its words, the page that came instead: none after a failed request).
  using SaveAnswered = std::function<void(bool saved, const QString &refusal)>;

  void loadUsers();
  // The request sent, or null when there is no session. `answered` hears
  // this save's answer only, after the rows took it in; finished() and
  // error() are the model's and follow every answer.
  // A user is edited and deleted by its id: a row without one (an added
  // user whose id has not come yet) sends nothing and is answered refused.
  QNetworkReply *addUser(const VXClient &user,
                         const SaveAnswered &answered = SaveAnswered());
  QNetworkReply *modifyUser(const QModelIndex &index, const VXClient &user,
                            const SaveAnswered &answered = SaveAnswered());
  // `answered` hears this delete's answer only.
  QNetworkReply *deleteUser(const QModelIndex &index,
                            const SaveAnswered &answered = SaveAnswered());

  void forEachRow(const std::function<void(const QModelIndex &)> &visit) const;
  VXClient user(int row) const;

  // The user service's record and the user record of the screens.
  static VXClient userFromMap(const QVariantMap &map);
  static QVariantMap userToMap(const VXClient &user);

signals:
  void error(const QString &message);
  void finished();
  // the users could not be read; error() follows too
  void loadFailed(const QString &message);

private:
  void fill(const QVariantList &list);
  void setUserRow(int row, const VXClient &user);
  // Asks the service's list for the id of the user just added at `index`.
  void fetchIdOf(const QModelIndex &index, const QString &phone);
  void setCell(int row, int column, const QString &text);
  static QStringList headerLabels();

  LoadSerial m_loads;
};

#endif // VXUSERMODEL_H
