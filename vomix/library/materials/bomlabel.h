#ifndef BOMLABEL_H
#define BOMLABEL_H

#include <QDialog>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include "loadserial.h"

class BomLabelUtil;
class Button;
class Material;
class QCheckBox;
class QLabel;
class QLineEdit;
class TitleBar;

// Binds up to four materials into one material group: four picture slots
// with their mirror flags, a name and a colour card. The shared material
// maps follow the group once the server has taken it.
class BomLabel : public QDialog
{
    Q_OBJECT

public:
    explicit BomLabel(QWidget *parent = nullptr);
    ~BomLabel() override;

    void setMode(bool local) { m_localMode = local; }
    void setGroup(const QString &id, const QString &name);

    // The flag record of the four slots as JSON text; the records it holds
    // go to `records` (id -> record) for the material map.
    QString buildFlagData(QMap<QString, QVariantMap> *records = nullptr) const;

    QString slotId(int slot) const;
    QStringList loadedPictures() const { return m_loadedPictures; }
    QString loadedGroupName() const { return m_loadedGroupName; }
    QString colourIds() const { return m_colourIds; }
    BomLabelUtil *util() const { return m_util; }
    Material *picker() const { return m_picker; }

signals:
    void sColor(QString colourIds);

public slots:
    void doReset();
    void addColor();
    void addColorDone(QString ids, QString names);
    void addOne();
    // Fills the form from a group record (JSON) of the current material.
    void loadDataDone(QString text);
    void setBomWithId(QString id);
    void doSwap();
    void doDel();
    void doConfirm();
    void stateChange(int state);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // What one confirmation sent, and the group it replaces: its answer
    // applies this, whatever the form shows by then.
    struct SentGroup
    {
        QString materialId;
        QMap<QString, QVariantMap> flags;
        QString bids;
        QStringList slotIds;
        QStringList ids;
        QString colourIds;
        QString colourName;
        QString name;
        QString loadedGroupName;
        QStringList loadedPictures;
    };

    void groupLoaded(quint64 serial, const QString &text);
    void saveDone(const SentGroup &sent, const QString &reply);
    void fillPictures(const QString &bids, bool remember);
    void showSlot(int slot, const QString &id);
    void drawSlot(int slot, bool horizontal, bool vertical);
    void setColourCaption(const QString &caption);
    static void applyConfirmedGroup(const SentGroup &sent);

    bool m_localMode = false;
    QString m_materialId;
    QString m_materialName;
    QString m_colourIds;
    QString m_activeSlot;
    QString m_loadedColour;
    QString m_loadedGroupName;
    QStringList m_loadedPictures{QString(), QString(), QString(), QString()};

    LoadSerial m_loads;

    TitleBar *m_title = nullptr;
    QLineEdit *m_lnName = nullptr;
    Button *m_btnColor = nullptr;
    Button *m_btnReset = nullptr;
    Button *m_pictures[4] = {};
    Button *m_deletes[4] = {};
    QCheckBox *m_horizontal[4] = {};
    QCheckBox *m_vertical[4] = {};
    Button *m_swaps[3] = {};
    Button *m_btnConfirm = nullptr;
    Button *m_btnCancel = nullptr;
    Material *m_picker = nullptr;
    BomLabelUtil *m_util = nullptr;
};

#endif // BOMLABEL_H
