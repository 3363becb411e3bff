// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resources.h"

// Q_INIT_RESOURCE declares a function of the global namespace, so this one lives there too.
static void loadResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(tavrin);
        return true;
    }();
    Q_UNUSED(loaded);
}

QIcon ProgramIcon()
{
    loadResources();
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addFile(QStringLiteral(":/icons/tavrin-%1.png").arg(size), QSize(size, size));
    return icon;
}
