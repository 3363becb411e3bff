// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The two help texts: fourteen lines each, separated by CR LF. The English text ends with CR LF,
// the Finnish one with the last paragraph's full stop.
#pragma once

#include <QString>

QString EnglishHelpText();
QString FinnishHelpText();

// The help text of a language value: English for 0, Finnish for any other value.
QString HelpTextFor(int language);
