#ifndef OTHERSETTINGDLGEX_H
#define OTHERSETTINGDLGEX_H

#include <QWidget>

class AdvertisementSetting;
class MusicDlg;
class OtherSettingDlgUtil;
class ProductSetting;
class QScrollArea;
class WaterMarkWidget;

// The other-settings page of the settings window: product switches,
// announcement, watermark and music in one column. The page has no save
// button: leaving it (another tab, or the window closing) sends the first
// three to the server; each part the server takes is stored, each it
// refuses is read back from the stored values. A plain widget, not a
// dialog: lying inside the settings window it must not close itself on
// Escape nor press a button on Return.
class OtherSettingDlgEx : public QWidget
{
    Q_OBJECT

public:
    explicit OtherSettingDlgEx(QWidget *parent = nullptr);

    ProductSetting *productPage() const { return m_product; }
    AdvertisementSetting *advertisementPage() const { return m_advertisement; }
    WaterMarkWidget *waterMarkPage() const { return m_waterMark; }
    MusicDlg *musicPage() const { return m_music; }

signals:
    void sAdvertisementUpdate();
    void sDataUpdate();

public slots:
    void doReset();

private slots:
    void doSave();
    void saveDone(QString content);
    // The announcement into the local table, once the server has it.
    void updateLocalDB();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    WaterMarkWidget *m_waterMark = nullptr;
    AdvertisementSetting *m_advertisement = nullptr;
    ProductSetting *m_product = nullptr;
    MusicDlg *m_music = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    OtherSettingDlgUtil *m_util = nullptr;
};

#endif // OTHERSETTINGDLGEX_H
