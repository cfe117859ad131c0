#include "griddrawmask.h"

GridDrawMask::GridDrawMask()
{
    m_name = QStringLiteral("遮挡区");
}

int GridDrawMask::menuCommands(int, int, QList<int> &codes)
{
    // a mask has no properties to edit
    codes << 7 << 8 << 9 << 12;
    return 4;
}

void GridDrawMask::registerPriority(QMap<int, QString> &)
{
}

QVariantMap GridDrawMask::editProperties(QWidget *)
{
    return QVariantMap();
}
