/*
 * Builds a dialog with one row of four pictured choices for each end of a bar. The constructor
 * lays out both rows through one lambda, with captions and pictures still empty. setup() fills
 * them for a horizontal or vertical bar and checks the current codes, so call it before the dialog
 * is shown. The radio buttons are the only store of the choice, and end1() and end2() read the
 * codes back from them.
 */
#include "dlglineend.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// In these four tables the index is the cut code, which is also the button's id in its group.
// Reordering a table changes which picture stands for a code.
const char *const kHorizontalFirst[4] = {"水平直角", "水平左双切角", "水平左上切角", "水平左下切角"};
const char *const kHorizontalSecond[4] = {"水平直角", "水平右双切角", "水平右上切角", "水平右下切角"};
const char *const kVerticalFirst[4] = {"垂直角", "上双切角", "上方左切角", "上方右切角"};
const char *const kVerticalSecond[4] = {"垂直角", "下双切角", "下方左切角", "下方右切角"};

// The tables hold UTF-8 bytes, hence fromUtf8(). The name "垂直角" becomes the resource path
// ":/images/Grid/垂直角.png".
QString cutPicture(const char *name)
{
    return QStringLiteral(":/images/Grid/") + QString::fromUtf8(name) + QStringLiteral(".png");
}

} // namespace

DlgLineEnd::DlgLineEnd(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("端点类型"));
    resize(681, 240);
    auto *layout = new QVBoxLayout(this);
    // The label comes in as a reference to the member pointer so that the lambda can set it. The
    // two arrays arrive as plain pointers and must have room for four entries.
    auto makeRow = [this, layout](QLabel *&label, const char *labelName, const char *boxName, const char *prefix,
                                  QRadioButton **buttons, QLabel **pictures) {
        auto *row = new QHBoxLayout;
        label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        row->addWidget(label);
        auto *box = new QGroupBox(this);
        box->setObjectName(QLatin1String(boxName));
        auto *inner = new QHBoxLayout(box);
        inner->setSpacing(10);
        // A button group is exclusive by default, so one group per row limits that row to a single
        // choice and keeps the two ends independent.
        auto *group = new QButtonGroup(box);
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new QRadioButton(box);
            buttons[i]->setObjectName(QStringLiteral("rad%1_%2").arg(QLatin1String(prefix)).arg(i));
            group->addButton(buttons[i], i);
            pictures[i] = new QLabel(box);
            pictures[i]->setObjectName(QStringLiteral("pic%1_%2").arg(QLatin1String(prefix)).arg(i));
            inner->addWidget(buttons[i]);
            inner->addWidget(pictures[i]);
        }
        row->addWidget(box);
        layout->addLayout(row);
    };
    makeRow(m_lblEnd1, "lblEnd1", "groupBox", "End1", m_end1, m_pic1);
    makeRow(m_lblEnd2, "lblEnd2", "groupBox_2", "End2", m_end2, m_pic2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DlgLineEnd::setup(bool horizontal, int end1, int end2)
{
    m_lblEnd1->setText(horizontal ? QStringLiteral("左端点") : QStringLiteral("上端点"));
    m_lblEnd2->setText(horizontal ? QStringLiteral("右端点") : QStringLiteral("下端点"));
    // The pictures of a horizontal bar are wide, those of a vertical bar tall. Scaling uses the
    // width alone and keeps the proportions, while the label's size stays fixed.
    const QSize labelSize = horizontal ? QSize(150, 100) : QSize(100, 150);
    for (int i = 0; i < 4; ++i) {
        const QPixmap first(cutPicture(horizontal ? kHorizontalFirst[i] : kVerticalFirst[i]));
        const QPixmap second(cutPicture(horizontal ? kHorizontalSecond[i] : kVerticalSecond[i]));
        // Scaling a null pixmap makes Qt print a warning, so a picture that did not load becomes
        // an empty label of the usual size.
        m_pic1[i]->setPixmap(first.isNull() ? QPixmap() : first.scaledToWidth(labelSize.width()));
        m_pic2[i]->setPixmap(second.isNull() ? QPixmap() : second.scaledToWidth(labelSize.width()));
        m_pic1[i]->setFixedSize(labelSize);
        m_pic2[i]->setFixedSize(labelSize);
    }
    // A code outside 0 to 3 checks nothing; reading it back gives 0.
    if (end1 >= 0 && end1 < 4)
        m_end1[end1]->setChecked(true);
    if (end2 >= 0 && end2 < 4)
        m_end2[end2]->setChecked(true);
}

// The index of the checked button is the code. With nothing checked the result is 0, so the caller
// gets a code from 0 to 3 in either case.
int DlgLineEnd::end1() const
{
    for (int i = 0; i < 4; ++i) {
        if (m_end1[i]->isChecked())
            return i;
    }
    return 0;
}

int DlgLineEnd::end2() const
{
    for (int i = 0; i < 4; ++i) {
        if (m_end2[i]->isChecked())
            return i;
    }
    return 0;
}
