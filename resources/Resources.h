// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon, compiled in.
#pragma once

#include <QIcon>

// The icon at 16, 32 and 64 pixels: the 32-pixel picture is the program's icon, the others keep
// it sharp in small places and at a device pixel ratio of 2.
QIcon ProgramIcon();
