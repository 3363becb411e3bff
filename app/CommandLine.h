// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line, read before the program connects to a display: --help and --version answer
// without one, and a bad argument is named before any window opens. Qt's own options (-platform,
// -display, -style, ...) are let through for the application object to take.
#pragma once

#include <ColourModel.h>

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum Action
    {
        Run,         // start the program
        ShowHelp,    // write `output` on standard output, status 0
        ShowVersion, // the same
        Fail,        // write `output` on standard error, status 1
    };

    Action action = Run;
    ParsedCode colour; // valid when --colour gave the start colour
    bool print = false;
    bool pick = false;
    // The size of the sample the picks take, in pixels a side: --sample's, 1 when not given.
    int sample = 1;
    QString output; // with its final newline
    // Whether Qt's own options give the first window shown a position (Qt then places it there):
    // -qwindowgeometry on every platform, -geometry on X11 alone.
    bool windowPlaced = false;
    bool windowPlacedOnX11 = false;

    // Whether the window is placed on the command line, on the given platform (Qt's name for it).
    bool WindowPlaced(const QString &platform) const
    {
        return platform.startsWith(QLatin1String("xcb")) ? windowPlacedOnX11 : windowPlaced;
    }
};

// Reads the arguments, the program's own name first, as QCoreApplication::arguments() would
// give them. Help and messages are in the given language (0 English, otherwise Finnish).
CommandLine ParseCommandLine(const QStringList &arguments, int language, const QString &version);

// The arguments of main() as text, as the toolkit decodes them.
QStringList ArgumentsOf(int argc, char **argv);
