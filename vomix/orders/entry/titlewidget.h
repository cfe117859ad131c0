/*
 * Declares the bar as signals for its owner, slots for the owner and the buttons, and getters for
 * the widgets inside. The getters return pointers that stay owned by the widget tree, so callers
 * may adjust the widgets but must not delete them. The mode is held in m_editing, which changes in
 * UIchange and UICancelChange and nowhere else.
 */
#ifndef TITLEWIDGET_H
#define TITLEWIDGET_H

#include <QList>
#include <QVariantMap>
#include <QWidget>

class Button;
class QHBoxLayout;

// The tool bar over a product editor: an edit button that switches between
// viewing and editing, five drawing tools that exclude one another, the
// comment count and a pop-up of further options. The owner listens to the
// signals and does the work.
class TitleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TitleWidget(QWidget *parent = nullptr);

    bool isEditing() const { return m_editing; }
    // Shows nothing by itself: the flag is read when UIchange next ends an editing session, and
    // the case button needs the text "1".
    void setDealerFlag(const QString &flag) { m_dealerFlag = flag; }
    void setPriceData(const QVariantMap &prices, const QVariantMap &details);
    QVariantMap priceData() const { return m_prices; }
    QVariantMap priceDetails() const { return m_priceDetails; }

    Button *editButton() const { return m_editButton; }
    Button *penButton() const { return m_penButton; }
    Button *rectButton() const { return m_rectButton; }
    Button *ellipseButton() const { return m_ellipseButton; }
    Button *polyButton() const { return m_polyButton; }
    Button *clipButton() const { return m_clipButton; }
    Button *shapeButton() const { return m_shapeButton; }
    Button *moreButton() const { return m_moreButton; }
    Button *commentButton() const { return m_commentButton; }
    QWidget *editBar() const { return m_editBar; }
    QWidget *viewBar() const { return m_viewBar; }
    QList<QWidget *> viewWidgets() const { return m_viewWidgets; }
    QWidget *dealerWidget() const { return m_dealerWidget; }
    QWidget *moreWidget() const { return m_moreWidget; }

signals:
    // Sent on entering editing as well as on leaving it, so a slot has to ask isEditing() which of
    // the two it is.
    void sDosave();
    void showFull();
    void sEditOrder();
    void sPen(bool on);
    void sRect(bool on);
    void sEllipse(bool on);
    void sPoly(bool on);
    void sClip(bool on);
    void sClear();
    void sClose();
    void sInsert();
    void sColor();
    void sPrice();
    void sFormat();
    void sAttribute();
    void sComment();
    void sLarger();
    void sSmaller();
    void sLayer();
    void sQuickOrder();
    void sShowInfo();
    void sShowCase();
    void sSetPrice(const QVariantMap &prices);
    // Sent once the user agreed to drop the edit, before the bar returns to viewing.
    void sDoConfirm();

public slots:
    void countChange(int count);
    void hideMoreWidget();
    void setEditable();
    void setItemEditable(bool on);
    void clearPriceData();
    void UIchange();
    void UICancelChange();
    void showMoreOptions();
    void penFlag();
    void ellipseFlag();
    void polyFlag();
    void clipFlag();
    void rectFlag();
    void doLayer();
    void doClear();
    void priceWarn();

private:
    Button *toolButton(const QString &name, const QString &text, QWidget *parent, QHBoxLayout *layout);
    void resetToolColors();
    void uncheckTools();
    void refreshTools();
    // Turns `tool` off when checked, else on with `others` off; whether it
    // is on afterwards.
    bool toggleTool(Button *tool, const QList<Button *> &others);
    void turnOn(Button *tool, const QList<Button *> &others);
    QList<Button *> tools() const;

    Button *m_editButton;
    Button *m_penButton;
    Button *m_rectButton;
    Button *m_ellipseButton;
    Button *m_polyButton;
    Button *m_clipButton;
    Button *m_shapeButton;
    Button *m_moreButton;
    QWidget *m_editBar;
    QWidget *m_viewBar;
    // Holders of the zoom and details tools. The case button has a widget of its own, since its
    // visibility depends on the user.
    QList<QWidget *> m_viewWidgets;
    QWidget *m_dealerWidget;
    bool m_editing = false;
    // A child of the owner if there is one, else of the bar; it goes away with the bar in both
    // cases.
    QWidget *m_moreWidget;
    Button *m_commentButton;
    QString m_dealerFlag;
    QVariantMap m_prices;
    QVariantMap m_priceDetails;
};

#endif // TITLEWIDGET_H
