// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point for widget tests: the program's own application object, so that key preview
// and the error display work as in the program.
#pragma once

#include <Application.h>

#include <QTest>

#define TAVRIN_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        TApplication app(argc, argv);                                                                        \
        TApplication::SetTitle(QStringLiteral("Tavrin"));                                                    \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
