/*
 * Offers eight pictured combinations of slant direction and end cut, of which one can be chosen.
 * Both values are packed into a single button index, direction * 4 + ends: setup() packs them, and
 * direction() and ends() unpack them again. setup() also loads the pictures, so it has to run
 * before the dialog is shown.
 */
#include "dlgtanend.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The order follows the packed index: entries 0 to 3 belong to direction 0, entries 4 to 7 to
// direction 1.
const char *const kTanEndButtons[8] = {"PieHorHor", "PieHorVer", "PieVerHor", "PieVerVer",
                               "NaHorHor",  "NaHorVer",  "NaVerHor",  "NaVerVer"};
} // namespace

DlgTanEnd::DlgTanEnd(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("边线样式"));
    resize(447, 241);
    auto *layout = new QVBoxLayout(this);
    // One group spans both rows, so checking a button in one row unchecks the choice in the other.
    auto *group = new QButtonGroup(this);
    for (int row = 0; row < 2; ++row) {
        auto *line = new QHBoxLayout;
        for (int i = row * 4; i < row * 4 + 4; ++i) {
            m_buttons[i] = new QRadioButton(this);
            m_buttons[i]->setObjectName(QStringLiteral("rad") + QLatin1String(kTanEndButtons[i]));
            group->addButton(m_buttons[i], i);
            m_pictures[i] = new QLabel(this);
            m_pictures[i]->setObjectName(QStringLiteral("lbl") + QLatin1String(kTanEndButtons[i]));
            line->addWidget(m_buttons[i]);
            line->addWidget(m_pictures[i]);
        }
        layout->addLayout(line);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DlgTanEnd::setup(int direction, int ends)
{
    // The picture files are numbered from 1, the arrays from 0.
    for (int k = 1; k <= 8; ++k) {
        const QPixmap picture(QStringLiteral(":/images/Grid/斜线切角%1.png").arg(k));
        m_pictures[k - 1]->setPixmap(picture.isNull() ? QPixmap() : picture.scaledToWidth(100));
        m_pictures[k - 1]->setFixedSize(100, 100);
    }
    // Codes the bars do not make check nothing.
    const int index = ends + direction * 4;
    // The index test alone is not enough: direction 0 with ends 5 gives index 5, which is the
    // button of direction 1 with ends 1.
    if (index >= 0 && index < 8 && ends >= 0 && ends < 4)
        m_buttons[index]->setChecked(true);
}

int DlgTanEnd::checkedIndex() const
{
    for (int i = 0; i < 8; ++i) {
        if (m_buttons[i]->isChecked())
            return i;
    }
    return -1;
}

int DlgTanEnd::direction() const
{
    // Index 6 unpacks to direction 1 here and to 2 in ends(). With nothing checked this gives -1
    // but ends() gives 3, so only direction() shows that no choice was made.
    const int index = checkedIndex();
    return index < 0 ? -1 : index / 4;
}

int DlgTanEnd::ends() const
{
    const int index = checkedIndex();
    return index < 0 ? 3 : index % 4;
}
