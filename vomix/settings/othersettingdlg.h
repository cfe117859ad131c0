/*
 * Declares a dialog that owns its pages and the helper that talks to the server, and hands out the
 * pages by pointer. A save starts in doSave() and is finished by saveDone(), which emits the
 * update signals once the accepted values are stored.
 */
#ifndef OTHERSETTINGDLG_H
#define OTHERSETTINGDLG_H

#include <QDialog>
#include <QList>

class AdvertisementSetting;
class Button;
class ColorSettingWidget;
class CustomerService;
class OtherSettingDlgUtil;
class ProductSetting;
class QStackedWidget;
class WaterMarkWidget;

// The older other-settings window: five pages behind tab buttons, saved
// together by its save button.
class OtherSettingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit OtherSettingDlg(QWidget *parent = nullptr);

    int currentPage() const;
    // The pages belong to the stack; callers may use these pointers while the dialog lives but
    // must not delete them.
    AdvertisementSetting *advertisementPage() const { return m_advertisement; }
    WaterMarkWidget *waterMarkPage() const { return m_waterMark; }
    ColorSettingWidget *colorPage() const { return m_color; }
    CustomerService *customerServicePage() const { return m_customerService; }
    ProductSetting *productPage() const { return m_product; }

signals:
    // Follows the storing of the announcement. A partly accepted save that took only the watermark
    // emits neither signal.
    void sAdvertisementUpdate();
    void sDataUpdate();

public slots:
    void doReset();
    void showNoticeSetting();
    void showWaterMarkSetting();
    void showColorSetting();
    void showCustomerServiceSetting();
    void showBomTabSetting();
    void doSave();
    void saveDone(QString content);

private:
    void showPage(int index);
    void saveOtherPages();

    // Same order as the pages in m_stack.
    QList<Button *> m_tabs;
    QStackedWidget *m_stack = nullptr;
    AdvertisementSetting *m_advertisement = nullptr;
    WaterMarkWidget *m_waterMark = nullptr;
    ColorSettingWidget *m_color = nullptr;
    CustomerService *m_customerService = nullptr;
    ProductSetting *m_product = nullptr;
    OtherSettingDlgUtil *m_util = nullptr;
};

#endif // OTHERSETTINGDLG_H
