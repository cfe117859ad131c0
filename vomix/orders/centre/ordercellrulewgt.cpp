/*
 * Shows an order line's rule text, shortened to the cell's width, above an editable box for the
 * position in the house. The full rule is kept apart from the shortened one, so reading it back
 * never yields the cut text. Changes of the position, chosen, typed or set by code, leave as
 * locationChanged with the stored row and column. The cell size has to be known before the rule is
 * set, and the row and column before the location.
 */
#include "ordercellrulewgt.h"

#include "tooltiptext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

OrderCellRuleWgt::OrderCellRuleWgt(QWidget *parent)
    : QWidget(parent)
{
    m_lineStyle = QStringLiteral("font-family: \"微软雅黑\"; font-size: 11pt; color: rgb(83, 83, 83); border: none;");
    m_labelStyle = QStringLiteral("font-family: \"微软雅黑\"; font-size: 11pt; color: rgb(178, 178, 178); border: none;");
    m_comboStyle = QStringLiteral(
            "QComboBox{font-family: \"微软雅黑\"; font-size: 11pt; color: rgb(83, 83, 83);"
            " border: 1px solid rgb(222, 222, 222); padding-left: 10px; padding-right: 10px;}"
            "QComboBox::drop-down{subcontrol-origin: padding; subcontrol-position: top right; width: 15px;"
            " border: none;}"
            "QComboBox::down-arrow{image: url(:/images/arrow_down_small.png);}"
            "QComboBox QAbstractItemView{border: 1px solid rgb(222, 222, 222); padding-left: 10px;}");

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch();
    m_ruleLine = new QLineEdit(this);
    m_ruleLine->setObjectName(QStringLiteral("ruleLine"));
    m_ruleLine->setReadOnly(true);
    m_ruleLine->setStyleSheet(m_lineStyle);
    layout->addWidget(m_ruleLine);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *caption = new QLabel(tr("位置:"), this);
    caption->setStyleSheet(m_labelStyle);
    row->addWidget(caption);
    row->addSpacing(10);
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("positionBox"));
    m_position->setEditable(true);
    m_position->setFixedSize(100, 35);
    m_position->setStyleSheet(m_comboStyle);
    m_position->addItems({tr("大门"), tr("厨房"), tr("卫生间"), tr("阳台"), tr("客厅"), tr("卧室")});
    // Filling an empty combo box selects its first entry; without this reset a new cell would show
    // 大门 as though it had been chosen.
    m_position->setCurrentIndex(-1);
    m_position->setEditText(QString());
    m_position->view()->verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical{width: 8px; background: transparent;}"
            "QScrollBar::handle:vertical{background: rgba(0, 0, 0, 25%); border-radius: 4px; min-height: 20px;}"
            "QScrollBar::handle:vertical:hover{background: rgba(0, 0, 0, 50%);}"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height: 0px;}"));
    row->addWidget(m_position);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    qDebug() << "centerLayout margin = " << layout->contentsMargins();

    // Connected after the box is filled and reset, so building the cell reports nothing. In an
    // editable box one change can fire both signals, so a receiver may get the same text twice.
    connect(m_position, &QComboBox::currentTextChanged, this, &OrderCellRuleWgt::onTextChanged);
    connect(m_position, &QComboBox::editTextChanged, this, &OrderCellRuleWgt::onTextChanged);
}

void OrderCellRuleWgt::setRowColumn(int row, int column)
{
    m_row = row;
    m_column = column;
}

// Only stores the size: a rule already shown is not cut again until setRuleContent is next called.
void OrderCellRuleWgt::setCellSize(int width, int height)
{
    m_cellWidth = width;
    m_cellHeight = height;
}

void OrderCellRuleWgt::setRuleContent(QString ruleContent)
{
    m_ruleContent = ruleContent;
    // The font measured here has to match the family and 11pt size in m_lineStyle, or the cut
    // would fall at the wrong place.
    const QFontMetrics metrics(QFont(tr("微软雅黑"), 11));
    // Leaves 20 pixels of the cell free: in a cell 200 wide the text is shortened to 180 and ends
    // in an ellipsis if it is longer.
    m_ruleLine->setText(metrics.elidedText(ruleContent, Qt::ElideRight, m_cellWidth - 20));
    // The tip is HTML, so the rule passes through ToolTipText::inHtml before it goes into the
    // markup.
    m_ruleLine->setToolTip(
            QStringLiteral("<div style=\"background-color:rgb(240, 240, 240);\">%1</div>")
                    .arg(ToolTipText::inHtml(ruleContent)));
}

// Returns the whole rule, not the shortened text in the line.
QString OrderCellRuleWgt::ruleContent()
{
    return m_ruleContent;
}

// As the box is editable, a location outside the six listed is shown as well. A change made here
// is reported like a typed one.
void OrderCellRuleWgt::setLocation(QString location)
{
    m_position->setCurrentText(location);
}

QString OrderCellRuleWgt::location()
{
    return m_position->currentText();
}

void OrderCellRuleWgt::onTextChanged(QString content)
{
    emit locationChanged(m_row, m_column, content);
}
