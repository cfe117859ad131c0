/*
 * Shows one order group's progress in a frameless window: a row of seven points joined by arrows,
 * captions under them and a history table. The constructor builds the row with the first point
 * green and the rest grey; setProgress then recolours the steps reached and fills the table. A
 * status in the history is an index into historyTexts, counted from 0 like the points, so
 * captions, points and history texts have to keep the same order.
 */
#include "orderprogresswidget.h"

#include "plaintext.h"
#include "titlebar.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel *progressPicture(QWidget *parent, const QString &name, const QString &picture, const QSize &size)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(size);
    label->setPixmap(QPixmap(picture));
    return label;
}

} // namespace

OrderProgressWidget::OrderProgressWidget(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_table(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Form"));
    resize(998, 417);
    // Closing destroys the widget, so it has to be created with new, and a pointer to it kept
    // elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt::Window makes this a window of its own even when a parent is given; without it the widget
    // would be drawn inside the parent.
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMaximumHeight(20);
    m_title->setDialogMode(1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget_2"));
    panel->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));

    auto *heading = new QLabel(QStringLiteral("跟踪进度"), panel);
    heading->setObjectName(QStringLiteral("label"));
    heading->setStyleSheet(QStringLiteral("font: 75 18pt \"微软雅黑\";"));

    auto *steps = new QHBoxLayout;
    steps->addStretch();
    // Arrow i leads to point i, so loops over the arrows have to start at 1; one from 0 would
    // dereference this null.
    m_arrows[0] = nullptr;
    m_points[0] = progressPicture(panel, QStringLiteral("label_2"), QStringLiteral(":/images/greenpoint.png"),
                                  QSize(24, 24));
    steps->addWidget(m_points[0]);
    for (int i = 1; i < 7; ++i) {
        m_arrows[i] = progressPicture(panel, QStringLiteral("arrow%1").arg(i), QStringLiteral(":/images/grayarrow.png"),
                                      QSize(106, 24));
        m_points[i] = progressPicture(panel, QStringLiteral("point%1").arg(i), QStringLiteral(":/images/graypoint.png"),
                                      QSize(24, 24));
        steps->addWidget(m_arrows[i]);
        steps->addWidget(m_points[i]);
    }
    steps->addStretch();

    const QStringList captions {
        QStringLiteral("经销商填写订单"),
        QStringLiteral("发送到厂家"),
        QStringLiteral("厂家报价，回传"),
        QStringLiteral("<html><head/><body><p>经销商盖章确认</p><p>报价，打款</p></body></html>"),
        QStringLiteral("厂家开始生产"),
        QStringLiteral("厂家发货"),
        QStringLiteral("经销商确认收货"),
    };
    // Object name suffixes by caption index: caption 0 becomes label_14, caption 1 label_16. The
    // loop runs over captions and reads this array with the same index, so both need the same
    // length.
    const int captionNumbers[7] = { 14, 16, 17, 18, 19, 20, 21 };
    auto *captionRow = new QHBoxLayout;
    for (int i = 0; i < captions.size(); ++i) {
        if (i > 0)
            captionRow->addStretch();
        auto *caption = new QLabel(captions.at(i), panel);
        caption->setObjectName(QStringLiteral("label_%1").arg(captionNumbers[i]));
        caption->setStyleSheet(QStringLiteral("font: 75 9pt \"微软雅黑\";"));
        caption->setAlignment(Qt::AlignCenter);
        captionRow->addWidget(caption);
    }

    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setColumnCount(3);
    m_table->setFrameShape(QFrame::NoFrame);

    auto *inner = new QVBoxLayout(panel);
    inner->setSpacing(15);
    inner->setContentsMargins(9, 9, 9, 15);
    inner->addWidget(heading);
    inner->addLayout(steps);
    inner->addLayout(captionRow);
    inner->addWidget(m_table);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(3, 0, 3, 3);
    outer->addWidget(m_title);
    outer->addWidget(panel);

    // Centres with the size set by resize above: on a desktop of 1920 by 1080, x is (1920 - 998) /
    // 2 = 461 and y is (1080 - 417) / 2 = 331.
    const QRect desk = QApplication::desktop()->geometry();
    move((desk.width() - width()) / 2, (desk.height() - height()) / 2);
}

QStringList OrderProgressWidget::historyTexts()
{
    return { QStringLiteral("经销商填写订单"), QStringLiteral("发送到厂家"),   QStringLiteral("厂家报价，回传"),
             QStringLiteral("经销商签字确认报价，打款"), QStringLiteral("厂家开始生产"), QStringLiteral("厂家发货"),
             QStringLiteral("经销商确认收货") };
}

// A step of 3 turns arrows and points 1 to 3 green. Step 0 needs no change, as the constructor has
// made point 0 green, and a number outside 0 to 6 leaves the row as it is. Nothing is set back to
// grey here, so the colours build on those of an earlier call.
void OrderProgressWidget::setProgress(int step, const QVariantList &history, const QStringList &deliveryTexts)
{
    const QPixmap greenPoint(QStringLiteral(":images/greenpoint.png"));
    const QPixmap greenArrow(QStringLiteral(":images/greenarrow.png"));
    if (step >= 1 && step <= 6) {
        for (int i = 1; i <= step; ++i) {
            m_arrows[i]->setPixmap(greenArrow);
            m_points[i]->setPixmap(greenPoint);
        }
    }

    // Surplus rows go with their items, and setItem deletes the item it replaces, so a second call
    // does not mix two histories.
    m_table->setRowCount(history.size());
    m_table->setColumnWidth(0, 200);
    m_table->setColumnWidth(1, 500);
    m_table->setColumnWidth(2, 200);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("处理时间"), QStringLiteral("处理信息"), QStringLiteral("操作人") });

    const QStringList texts = historyTexts();
    const QFont font(QStringLiteral("微软雅黑"), 9);
    for (int row = 0; row < history.size(); ++row) {
        const QVariantMap item = history.at(row).toMap();
        bool ok = false;
        // The status is read as text and may have blanks round it: " 5 " gives 5 and so the sixth
        // text.
        const int status = item.value(QStringLiteral("status")).toString().trimmed().toInt(&ok);
        // a status the steps do not know leaves its text empty
        const QString text = ok && status >= 0 && status < texts.size() ? texts.at(status) : QString();
        const QString cells[3] = { item.value(QStringLiteral("create_time")).toString(), text,
                                   item.value(QStringLiteral("people")).toString() };
        for (int column = 0; column < 3; ++column) {
            auto *cell = new QTableWidgetItem(cells[column]);
            // Enabled without the editable and selectable flags keeps the cell readable but not
            // changeable.
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setFont(font);
            // This is the text of status 5; rewording it in historyTexts alone would lose the tool
            // tip.
            if (column == 1 && text == QStringLiteral("厂家发货"))
                cell->setToolTip(PlainText::toolTip(deliveryTexts.join(QLatin1Char('\n'))));
            m_table->setItem(row, column, cell);
        }
    }
}
