/*
 * Shows a small form with a product name and a grid of check boxes, one per area. The opener calls
 * setAreas() to fill it, which may be repeated since the former boxes are removed first. Saving
 * checks the name, emits sDoSave() and closes the form, and the opener fetches the values through
 * productName() and areaStates(). The check boxes themselves hold the state, with their text as
 * the key.
 */
#include "selectareawidget.h"

#include "backonescape.h"
#include "button.h"
#include "titlebar.h"
#include "warndlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int AreasPerRow = 4;

// The first two names must match whole, the last two anywhere in the text: "门锁" matches through
// "锁", while "外景墙" does not match. setAreas() ticks the boxes for which this returns true.
bool startsChecked(const QString &area)
{
    // scenery and hardware keep their look unless the user opts in
    return area == QStringLiteral("外景") || area == QStringLiteral("场景")
            || area.contains(QStringLiteral("锁")) || area.contains(QStringLiteral("拉手"));
}

} // namespace

SelectAreaWidget::SelectAreaWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectAreaWidget"));
    resize(417, 263);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("font: 12pt \"微软雅黑\";"));

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("新产品命名"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();

    auto *label = new QLabel(tr("产品名："), this);
    label->setObjectName(QStringLiteral("label"));
    m_letName = new QLineEdit(this);
    m_letName->setObjectName(QStringLiteral("letName"));
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(15, 0, 10, 0);
    nameRow->addWidget(label);
    nameRow->addWidget(m_letName);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the contents take the size of the area and follow the boxes that setAreas() adds later;
    // otherwise they would keep their own size.
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget(scrollArea);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *label2 = new QLabel(tr("可变换素材："), contents);
    label2->setObjectName(QStringLiteral("label_2"));
    label2->setStyleSheet(QStringLiteral("color: rgb(99, 99, 99);"));
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(label2);
    captionRow->addStretch();
    m_layout = new QGridLayout;
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(12);
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(15, 0, 0, 0);
    contentsLayout->addLayout(captionRow);
    contentsLayout->addLayout(m_layout);
    contentsLayout->addStretch();
    scrollArea->setWidget(contents);

    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                         QStringLiteral(":images/yes_button_press.png"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setText(tr("保存"));
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                          QStringLiteral(":images/cancel_press.png"));
    m_btnClose->setText(tr("取消"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 10, 0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnSave);
    buttonRow->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    // Keeps the style's own bottom margin while the other three are fixed.
    const int bottom = layout->contentsMargins().bottom();
    layout->setContentsMargins(3, 0, 3, bottom);
    layout->addWidget(m_title);
    layout->addLayout(nameRow);
    layout->addWidget(scrollArea, 1);
    layout->addLayout(buttonRow);

    connect(m_btnSave, &Button::clicked, this, &SelectAreaWidget::doSave);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    BackOnEscape::install(this, [this] { close(); });
}

SelectAreaWidget::~SelectAreaWidget()
{
    // Runs while the grid and the boxes still exist, as QWidget deletes its children after this
    // body. A box deleted here leaves its parent's child list, so it is not deleted twice.
    clearAreas();
}

void SelectAreaWidget::clearAreas()
{
    for (QCheckBox *box : qAsConst(m_areas)) {
        m_layout->removeWidget(box);
        delete box;
    }
    m_areas.clear();
}

void SelectAreaWidget::setAreas(const QStringList &areas, const QString &name)
{
    m_letName->setText(name);
    clearAreas();
    int row = 0;
    int column = 0;
    for (const QString &area : areas) {
        auto *box = new QCheckBox(area, this);
        box->setChecked(startsChecked(area));
        box->setStyleSheet(QStringLiteral("color: rgb(99, 99, 99);"));
        m_layout->addWidget(box, row, column);
        // Fills row by row: of five areas, four go to row 0 and the fifth to row 1, column 0.
        if (++column == AreasPerRow) {
            column = 0;
            ++row;
        }
        m_areas.append(box);
    }
}

QString SelectAreaWidget::productName() const
{
    return m_letName->text();
}

QVariantMap SelectAreaWidget::areaStates() const
{
    // Sorted by area text, not in the order given to setAreas(). Two areas with the same text
    // share one entry, which takes the state of the later box.
    QVariantMap states;
    for (const QCheckBox *box : m_areas)
        states.insert(box->text(), box->isChecked());
    return states;
}

void SelectAreaWidget::doSave()
{
    // Trimming serves the test alone, so a name of blanks is refused while productName() returns
    // the text as typed.
    if (m_letName->text().trimmed().isEmpty()) {
        WarnDlg::inform(tr("请填写新产品名称！"));
        return;
    }
    // Emitted before closing, so a directly connected opener reads the fields while the form is
    // still open.
    emit sDoSave();
    close();
}
