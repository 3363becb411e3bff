// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two windows for a widget test, made as start-up makes them: the main window
// first, then the help window, which is HelpForm1 while the fixture lives. Shown, the main window
// is shown and asked to become the active window, as the event loop does at start-up.
#pragma once

#include <HelpForm.h>
#include <MainForm.h>

#include <cstdint>

struct Program
{
    enum Showing
    {
        Hidden,
        Shown,
    };

    explicit Program(Showing showing = Shown, std::uint16_t languageId = 0x0409) : form(languageId)
    {
        HelpForm1 = &help;
        if (showing == Shown) {
            form.show();
            form.activateWindow();
        }
    }
    ~Program() { HelpForm1 = nullptr; }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    TMainForm1 form;
    THelpForm1 help;
};
