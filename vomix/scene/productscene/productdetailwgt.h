#ifndef PRODUCTDETAILWGT_H
#define PRODUCTDETAILWGT_H

#include <QMap>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QWidget>

class ProductDetailWgtForm;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The small panel over a product screen in which a customer's product is
// priced and put into the local cart: unit and total price with a fold-out
// breakdown, the chosen attributes, width and height, the cart icon with the
// number of cart lines and the order button, which writes one cart line.
class ProductDetailWgt : public QWidget
{
    Q_OBJECT

public:
    explicit ProductDetailWgt(QWidget *parent = nullptr);
    ~ProductDetailWgt() override;

    // Folds the breakdown shut, then hides the form.
    void closeForm();
    // Takes out every price row and attribute row.
    void clearRows();
    void addPriceRow(const QString &caption, const QString &amount, const QString &objectName);

    QString moneyUnit() const { return m_moneyUnit; }
    QString moneyAll() const { return m_moneyAll; }
    int cartCount() const { return m_cartCount; }
    QMap<QString, QString> attrValues() const { return m_attrValues; }
    QVariant product() const { return m_product; }
    ProductDetailWgtForm *form() const { return m_ui; }
    // The width that shows every row whole, with room for the bar that
    // scrolls them up and down.
    int rowsWidth() const;
    // Takes the width its rows need, no less than its own and no more than
    // `most`; the height stays.
    void fitRows(int most);

public slots:
    void setMoneyUnit(QString money);
    void setMoneyAll(QString money);
    void setName(QString name);
    void setWidth(int width);
    void setHeight(int height);
    // The input's number; 1000 for an empty input, 0 for one that is no number.
    int getWidth();
    int getHeight();
    void setAttrMap(QMap<QString, QString> &attributes);
    void onAttrChanged(QString name, QString value);
    void onAttrAdded(QString name, QString value);
    void onAttrRemoved(QString name);
    void updateCartLabelUI();
    void updateProductDetail(QVariant product);
    // For an owner that prices the product itself (the customer product
    // window): the product a line orders, with the name and note shown. The
    // prices and rows stay the owner's; a size typed asks it for them again.
    void setOrderedProduct(const QString &productId, const QString &name, const QString &note);
    void onPlacePressed();
    void onTextChanged(QString text);
    void setDetailPrice();

signals:
    void shoppingCartClicked();
    void totalPriceChanged(int width, int height);
    // The rows were laid out anew (another product, material or size, the
    // breakdown folded): an owner that sizes the panel asks rowsWidth again.
    void rowsChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void countCartRows();
    void paintCartIcon();
    static int sizeOf(QLineEdit *edit);
    // The word for a size the product cannot be made in, empty when both
    // sizes can be (an empty box is its placeholder); shown under the sizes.
    QString sizeProblem() const;
    bool checkSizes();
    // Scrolls the rows to the size's word while it is wanted in view.
    void showSizeNote();
    void askOwnerPrices();
    // A size typed for one product is not the next product's.
    void forgetSizesUnlessSame(const QVariant &product);

    ProductDetailWgtForm *m_ui = nullptr;
    QLabel *m_moneyUnitLabel = nullptr;
    QPushButton *m_moneyAllButton = nullptr;
    QWidget *m_detailPricePanel = nullptr;
    QVBoxLayout *m_detailPriceLayout = nullptr;
    QVBoxLayout *m_attrLayout = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_cartLabel = nullptr;
    QLineEdit *m_widthEdit = nullptr;
    QLineEdit *m_heightEdit = nullptr;
    QLabel *m_remarkLabel = nullptr;
    QLabel *m_sizeNote = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_placeButton = nullptr;
    QMap<QString, QString> m_attrValues;
    QMap<QString, QLabel *> m_attrLabels;
    QString m_moneyUnit;
    QString m_moneyAll;
    // The prices as computed, in cents: the texts above keep six digits for
    // the eye, the cart line gets the whole amount.
    qint64 m_unitCents = 0;
    qint64 m_totalCents = 0;
    // Every price in the amounts above is an amount and they are held in
    // cents; else they are none, shown as none and put in no cart line.
    bool m_priced = true;
    int m_cartCount = 0;
    QVariant m_product;
    // The owner prices the product (setOrderedProduct), not the form.
    bool m_ownerPriced = false;
    QPixmap m_picture;
    bool m_rowsChangeQueued = false;
    bool m_sizeNoteToShow = false;
};

#endif // PRODUCTDETAILWGT_H
