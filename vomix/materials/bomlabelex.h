#ifndef BOMLABELEX_H
#define BOMLABELEX_H

#include <QDialog>
#include <QPointer>
#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

struct BomGroupRow;
class BomLabelUtilEx;
class Button;
class QLabel;
class QRadioButton;
class QSpacerItem;
class QVBoxLayout;
class TitleBar;

// Edits the groups of one material family at once, one row of four
// picture slots per group, and how many pictures the family shows. The
// shared material maps and the local tables follow the server's answer.
class BomLabelEx : public QDialog
{
    Q_OBJECT

public:
    explicit BomLabelEx(QWidget *parent = nullptr);
    ~BomLabelEx() override;

    void setMode(bool local) { m_localMode = local; }
    void setBoms(const QVariantList &materials, const QString &title);

    bool showCountChanged() const { return m_showCountChanged; }
    bool hasGroups() const { return m_hasGroups; }
    // Whether the last save was taken by the server.
    bool isSaved() const { return m_saved; }
    int rowCount() const { return int(m_rows.size()); }
    QString slotId(int row, int slot) const;
    QString headerText() const;
    BomLabelUtilEx *util() const { return m_util; }
    // The slot picture of a material with its flags, as the slots show it.
    static QPixmap slotPicture(const QString &thumbUrl, bool horizontal, bool vertical);

signals:
    void sColor(QString colorId);

public slots:
    void addColor();
    void addColorDone(QString cid, QString cName);
    void addOne();
    void loadDataDone(QString content);
    void setBomWithId(QString ids);
    void doSwap();
    void doDel();
    void stateChange(int state);
    void doConfirm();
    void saveDone(QString content);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The keys to the first row's 色卡, or, before the rows are in, to the
    // shown count.
    void focusFirstField();
    BomGroupRow *createRow(const QVariantMap &group);
    void buildRowWidgets(BomGroupRow *row);
    void showRow(BomGroupRow *row, const QString &referenceId);
    void placeInSlot(BomGroupRow *row, int slot, const QString &id, bool download);
    void drawSlot(BomGroupRow *row, int slot, bool horizontal, bool vertical);
    void updateHeader();
    void removeSpacer();
    QString nameOf(const QString &id) const;
    static QString rowBids(const BomGroupRow *row);
    void refreshRow(const BomGroupRow *row);

    QVariantList m_materials;
    int m_familyId = 0;
    bool m_localMode = false;
    std::vector<std::unique_ptr<BomGroupRow>> m_rows;
    bool m_hasGroups = false;
    int m_nextRowId = 0;
    QObject *m_activeButton = nullptr;
    bool m_showCountChanged = false;
    // the material map the group save would leave, kept for its "yes"
    QVariantMap m_pendingMap;
    bool m_pending = false;
    bool m_saved = false;

    TitleBar *m_title = nullptr;
    QLabel *m_lblColors = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    QRadioButton *m_counts[4] = {};
    Button *m_btnConfirm = nullptr;
    // where the opening put the keys: the rows, once in, take them from there
    QPointer<QWidget> m_openingFocus;
    BomLabelUtilEx *m_util = nullptr;
};

#endif // BOMLABELEX_H
