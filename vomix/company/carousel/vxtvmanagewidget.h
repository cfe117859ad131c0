#ifndef VXTVMANAGEWIDGET_H
#define VXTVMANAGEWIDGET_H

#include "vxtvviewlist.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class VXTVManageView;

// The carousel's management window: tick and delete entries, pick the
// brand, add entries.
class VXTVManageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VXTVManageWidget(QWidget *parent = nullptr);

    void SetViewList(TVViewListPtr list);
    VXTVManageView *view() const { return m_view; }
    QComboBox *brandBox() const { return m_brands; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void _BrandChanged(QString brand);
    void _AddTVItem();
    void _DeleteTVItem(QStringList ids);

public slots:
    void SetBrand(QString brand);
    void InitBrands();
    // Asks before the ticked entries go; says so when none is ticked.
    void DeleteClicked();
    // The entries stay listed; the reason is shown over this window.
    void DeleteFailed(const QString &reason);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void closePanels();

    QComboBox *m_brands;
    VXTVManageView *m_view;
    QPushButton *m_delete;
    // opened by the user and not yet made active
    bool m_keysOnActivation = false;
};

#endif // VXTVMANAGEWIDGET_H
