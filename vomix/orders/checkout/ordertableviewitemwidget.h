#ifndef ORDERTABLEVIEWITEMWIDGET_H
#define ORDERTABLEVIEWITEMWIDGET_H

#include "orderformatinfo.h"
#include "ordertableviewitemwidget_elementwidget.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

#include <optional>

class OptionWidgetInTableView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTextEdit;
class QVBoxLayout;

// The editor card of one order line: its picture and name, the order format
// with the format's attributes in a grid of three column pairs, the count,
// other costs and total, and for a factory user the quote, produce and
// deliver actions. Line type 0 is a cart line, 1 a line of an order being
// edited, 2 a line only viewed.
class OrderTableViewItemWidget : public QWidget
{
    Q_OBJECT

public:
    // Loads the account's order formats itself.
    OrderTableViewItemWidget(int type, const int &row, const QVariantMap &lineMap, const QVariantMap &orderData,
                             const QVariantMap &groupMap, QWidget *parent = nullptr);
    // Takes the formats that the table fetched once for all its cards.
    OrderTableViewItemWidget(int type, const int &row, const QVariantMap &lineMap, const QVariantMap &orderData,
                             const QVariantMap &groupMap, const QList<OrderFormatInfo> &formats,
                             QWidget *parent = nullptr);
    // A card of a table of many: it takes, besides, whether the account is
    // a factory's, which the table also reads once (every read opens the
    // settings file), and makes its grid and cells only once it is in view
    // (makeCells), as setCellsWhenInView.
    OrderTableViewItemWidget(int type, int row, const QVariantMap &lineMap, const QVariantMap &orderData,
                             const QVariantMap &groupMap, const QList<OrderFormatInfo> &formats, bool factory,
                             QWidget *parent = nullptr);
    ~OrderTableViewItemWidget() override;

    // The look of the cards is a style sheet that a card carries itself,
    // unless a widget above it holds the sheet for all its cards: this
    // makes the holder one.
    static void holdCardStyle(QWidget *holder);

    // The line as the order body sends it: {"order": line, "attr": [...]}.
    // A cart line's picture is uploaded on the first call; later calls send
    // the same address. An order naming it waits for pictureStored.
    QVariantMap lineData();
    // The line's total in cents (its pieces and other costs), and as the
    // number the order sends. A line with a price that is no amount has no
    // total: linePriced() is false, lineCents() 0 and lineMoney() NaN.
    qint64 lineCents() const { return m_totalCents; }
    double lineMoney() const;
    bool linePriced() const { return m_priced; }
    int preferredHeight() const { return m_gridRows * 50 + 210; }
    // Presses of the table inside it count as a delete; lines are deleted
    // through the delete button, so it is empty.
    QRect deleteArea() const { return QRect(); }

    int valueColumnWidth() const { return m_valueColumnWidth; }
    int row() const { return m_row; }
    int pieces() const;
    int lineType() const { return m_type; }
    QVariantMap lineMap() const { return m_line; }
    QList<OrderFormatInfo> formats() const { return m_formats; }
    int currentFormat() const { return m_currentFormat; }
    QStandardItemModel *gridModel() const { return m_gridModel; }
    // The attribute grid. A table's card makes it with its cells, or here
    // when it is asked for first.
    QTableView *grid();
    // The value cell of attribute k of the shown format; makes the cells
    // when they are not made yet.
    OrderTableViewItemWidget_ElementWidget *element(int k);
    // A table of many cards says itself which of them are in view: shown
    // there, the card does not make its attribute cells until makeCells.
    void setCellsWhenInView() { m_cellsWhenInView = true; }
    // Makes the attribute cells of the shown format, and those of every
    // format shown later at once. Nothing happens when they are made.
    void makeCells();
    bool cellsMade() const { return m_cellsMade; }
    OptionWidgetInTableView *optionPopup() const { return m_popup; }
    QString picturePath() const { return m_picturePath; }
    // Where the cart picture is being stored; empty before the first
    // lineData and after a failed upload.
    QString uploadedUrl() const { return m_uploadedUrl; }
    // The picture's upload has started and not ended yet.
    bool pictureUploading() const { return !m_uploadedUrl.isEmpty() && !m_pictureStored; }

    // What the server has taken shows on the card: the line went into
    // production, was delivered, or got its price.
    void showProduced();
    void showDelivered();
    void showQuoted(const QString &price);
    // The quote sent with `price` was not taken: the price is offered again
    // to be sent or changed. Nothing happens unless that quote is waiting.
    void offerQuoteAgain(const QString &price);
    // A line of an order the factory has been given: shown, not edited.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // A quote has been sent and its answer is not in yet.
    bool quoteWaiting() const { return !m_sentQuote.isNull(); }

signals:
    void FormatChanged(int height, int row);
    // The line's total changed; NaN when it has none.
    void PriceChanged(int row, double total);
    void AccountChanged(int row, int count);
    void productClicked(int id);
    void deliverClicked(int id);
    void QuotedClicked(int gid, QStringList ids, QStringList prices);
    void DeleteClicked(int row);
    // The upload of the picture at `url` ended.
    void pictureStored(const QString &url);
    void pictureFailed(const QString &url, const QString &message);

public slots:
    void onMinusClicked(bool checked);
    void onPlusClicked(bool checked);
    void OnOptionBtnPressed(int index, QPoint point);
    void OnFormatChanged(QString text);
    void OnOptionItemSelected(const int &index, const QString &text, const QString &picture);
    void OnTableViewItemChanged(int index, QString text);
    void OnBtnFocusOut();
    void uploadFileFinished(QString name, QString url);
    void onAccountChanged(QString text);
    void onOtherPriceChanged(QString text);
    void onProduceClicked(bool checked);
    void onQuoteClicked(bool checked);
    void onOkClicked(bool checked);
    void onCancelClicked(bool checked);
    void onDeleteClicked(bool checked);

protected:
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A quote that cannot go is said, and stays as typed to be put right.
    void refuseQuote(const QString &reason);
    void setUpForm();
    QTableView *newGrid();
    void setUpGrid();
    void makeGrid();
    void setGridHeight(int height);
    void setProduceStatus(const QString &text);
    void setUp(bool loadOwnFormats, const QList<OrderFormatInfo> &formats, bool factory);
    void loadLine();
    // The pieces' money as the line holds it now (its price and count).
    void loadMoney();
    // A line of a factory group the factory has quoted on its own.
    bool hasOwnQuote() const;
    // Says on the quote's field that a quote is the whole line's price.
    void showQuoteScope();
    void takeFormats(const QList<OrderFormatInfo> &formats);
    void showFormat(int index);
    void applySavedAttributes();
    void setAttributeText(const QString &formatName, const QString &attributeName, const QString &text);
    void applyNote();
    void setEditMode();
    void setViewMode();
    OrderTableViewItemWidget_ElementWidget *madeElement(int k) const;
    void setCellText(int k, const QString &text);
    void takeCellText(int k, const QString &text);
    void setCellsEditable(bool editable);
    QString cellText(int k) const;
    OrderTableViewItemWidget_ElementWidget::Option cellOption(int k) const;
    QString uploadPicture();
    QVariantMap savedEntry() const;
    int formatIndexByName(const QString &name) const;
    // Shows the total of the pieces and other costs as the line holds them.
    void showTotal();
    qint64 piecesCents(int count, bool *ok) const;
    // Where the line holds its pieces' money.
    QString piecesKey() const;

    int m_type = 0;
    int m_row = 0;
    QVariantMap m_line;
    QVariantMap m_orderData;
    QVariantMap m_group;

    QLabel *m_productName = nullptr;
    QComboBox *m_formatBox = nullptr;
    QWidget *m_accountBorder = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_minus = nullptr;
    QLineEdit *m_account = nullptr;
    QPushButton *m_plus = nullptr;
    QLabel *m_factoryPriceLabel = nullptr;
    QLineEdit *m_factoryPrice = nullptr;
    QWidget *m_quoteWidget = nullptr;
    QPushButton *m_quote = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_produceStatus = nullptr;
    QPushButton *m_produce = nullptr;
    QPushButton *m_delete = nullptr;
    QLabel *m_image = nullptr;
    QTableView *m_grid = nullptr;
    // Holds the grid's place in the layout until a table's card makes it.
    QWidget *m_gridSpace = nullptr;
    QVBoxLayout *m_right = nullptr;
    int m_gridHeight = 2;
    QTextEdit *m_remarks = nullptr;
    QLineEdit *m_otherPrice = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_formatName = nullptr;
    QStandardItemModel *m_gridModel = nullptr;

    QString m_picturePath;
    QString m_note;
    QList<OrderFormatInfo> m_formats;
    int m_gridRows = 0;
    int m_currentFormat = 0;
    int m_valueColumnWidth = 0;
    OptionWidgetInTableView *m_popup = nullptr;
    qint64 m_totalCents = 0;
    // The pieces' money as loaded and their count: every count change takes
    // its share of it, so 300.3 for 3 stays 300.3 and 100 for 3 makes 133.33
    // for 4. A line loaded without pieces goes by its price of one piece.
    qint64 m_loadedCents = 0;
    int m_loadedCount = 0;
    qint64 m_pieceCents = 0;
    // The pieces' money as loaded is an amount; its amount for the count
    // now, none past what cents hold.
    bool m_piecesPriced = true;
    std::optional<qint64> m_pieces;
    bool m_priced = true;
    // Where the cart picture is stored once its upload has started.
    QString m_uploadedUrl;
    bool m_pictureStored = false;
    bool m_factory = false;
    // The price of the quote waiting for its answer; null while none is.
    QString m_sentQuote;
    bool m_quoteTaken = false;
    bool m_locked = false;
    QString m_editableStyle;
    QString m_readOnlyStyle;

    // The attribute cells' values while their widgets are not made: a card
    // out of view needs none of its dozens of widgets. Values change here
    // as they would in the widgets, so the widgets show them when made.
    struct CellValue
    {
        OrderTableViewItemWidget_ElementWidget::Option option;
        bool hasOptions = false;
    };
    QVector<CellValue> m_cellValues;
    bool m_cellsMade = false;
    bool m_cellsWanted = false;
    bool m_cellsWhenInView = false;
    bool m_gridWhenInView = false;
    // What setEditable did to the cells before they were made: the last
    // call, and whether one turned editing off (a field stays off then).
    bool m_cellsEditable = true;
    bool m_cellsLocked = false;
};

#endif // ORDERTABLEVIEWITEMWIDGET_H
