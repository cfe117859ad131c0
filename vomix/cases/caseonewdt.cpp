/*
 * Builds one titled block: a heading with a label and a source button, and under it a case view
 * whose signals it passes on. The constructor makes only the heading. init() creates the view and
 * has to run before setData(), because it does not hand an earlier list to the view; methods that
 * use the view check that it exists. The current key is kept only as the button's text, which
 * title() reads back and sourceClick() sends.
 */
#include "caseonewdt.h"

#include "button.h"
#include "clientcaseview.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// three rows of five, the last place kept for the "more" tile
const int kShown = 5 * 3 - 1;
} // namespace

CaseOneWdt::CaseOneWdt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CaseOneWdt"));
    resize(552, 283);
    setWindowTitle(QStringLiteral("Form"));

    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(10);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFixedSize(40, 30);
    m_label->setFont(QFont(QStringLiteral("微软雅黑")));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QStringLiteral("<html><head/><body><p><span style=\" font-size:11pt; color:#949494;\">")
                     + tr("来自") + QStringLiteral("</span></p></body></html>"));
    horizontalLayout->addWidget(m_label);

    m_btnSource = new Button(this);
    m_btnSource->setObjectName(QStringLiteral("btnSource"));
    m_btnSource->setFixedHeight(30);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(14);
    m_btnSource->setFont(font);
    m_btnSource->setTextColor(QStringLiteral("blue"));
    horizontalLayout->addWidget(m_btnSource);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_layout->addLayout(horizontalLayout);

    connect(m_btnSource, &Button::clicked, this, &CaseOneWdt::sourceClick);
}

CaseOneWdt::~CaseOneWdt() = default;

void CaseOneWdt::init(bool isDealer)
{
    m_isDealer = isDealer;
    m_view = new ClientCaseView(this);
    m_view->setBufferKey(QString());
    connect(m_view, &CaseLoadView::sShowMore, this, &CaseOneWdt::sourceClick);
    connect(m_view, &CaseLoadView::sEdit, this, &CaseOneWdt::sEdit);
    connect(m_view, &CaseLoadView::sShowFull, this, &CaseOneWdt::sShowFull);
    m_view->setAutoHeight(true);
    // factory accounts see the visibility badges
    m_view->setEditMode(!isDealer);
    // Hands over a value given to setHide() before the view existed; later changes go to the view
    // directly.
    m_view->setDeleteLocal(m_hide);
    m_layout->addWidget(m_view);
}

void CaseOneWdt::setHide(bool hide)
{
    m_hide = hide;
    if (m_view)
        m_view->setDeleteLocal(hide);
}

void CaseOneWdt::setData(const QVariantList &cases)
{
    m_list = cases;
    if (m_view)
        m_view->setData(cases.mid(0, kShown));
    // Rounds the rows up to whole ones, 365 pixels each, plus 80: with five per row, 7 cases give
    // (7 + 4) / 5 = 2 rows and 810 pixels, and an empty list gives 80.
    setFixedHeight((cases.size() + m_perRow - 1) / m_perRow * 365 + 80);
}

void CaseOneWdt::addMoreItem()
{
    if (m_view)
        m_view->addMoreItem();
}

void CaseOneWdt::setTitle(const QString &key)
{
    m_btnSource->setFixedWidth(QFontMetrics(m_btnSource->font()).horizontalAdvance(key) + 50);
    m_btnSource->setText(key);
}

QString CaseOneWdt::title() const
{
    return m_btnSource->text();
}

QVariantMap CaseOneWdt::currentCase() const
{
    // Without a view or a current item this is an empty map.
    return m_view ? m_view->currentIndex().data(CaseLoadView::CaseMapRole).toMap() : QVariantMap();
}

void CaseOneWdt::updateCurrent(const QVariantMap &map)
{
    if (m_view)
        m_view->updateCurrent(map);
}

void CaseOneWdt::sourceClick()
{
    // The button and the view's "more" signal both end here, so either one sends the same key.
    emit sOtherCase(title());
}
