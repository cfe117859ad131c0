#ifndef LOCALCATELOGDLG_H
#define LOCALCATELOGDLG_H

#include "modaldialog.h"
#include <QMap>

#include "waitcursor.h"

class QComboBox;
class QNetworkReply;

// Picks one catalogue of a room (kind 0), product (1) or material (2)
// library: a library box and a catalogue box filled from the server.
class LocalCatelogDlg : public ModalDialog
{
    Q_OBJECT

public:
    explicit LocalCatelogDlg(int kind, QWidget *parent = nullptr);

    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    // The catalogue command for a library of this kind (empty for an
    // unknown kind).
    QString catalogueCommand(const QString &libraryId) const;

    QComboBox *libraryBox() const { return m_libraryBox; }
    QComboBox *catalogueBox() const { return m_catalogueBox; }

signals:
    void sSave(const QString &id);

public slots:
    void doSave();
    void loadLibraryDone(QNetworkReply *reply);
    void doChange(const QString &name);

private:
    QComboBox *m_libraryBox = nullptr;
    QComboBox *m_catalogueBox = nullptr;
    int m_kind = 0;
    QMap<QString, QString> m_libraries;
    QMap<QString, QString> m_catalogues;
    WaitCursor m_waitCursor { WaitCursor::Later };
};

#endif // LOCALCATELOGDLG_H
