#ifndef OTHERSETTINGDLGEX_H
#define OTHERSETTINGDLGEX_H

#include <QDialog>

class AdvertisementSetting;
class MusicDlg;
class OtherSettingDlgUtil;
class ProductSetting;
class QScrollArea;
class WaterMarkWidget;

// The other-settings page of the settings window: product switches,
// announcement, watermark and music in one column. Every hide sends the
// first three to the server; each part the server takes is stored, each it
// refuses is read back from the stored values.
class OtherSettingDlgEx : public QDialog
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
