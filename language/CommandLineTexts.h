// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line says, in both languages: the lines of --help and the one-line messages
// about a bad argument.
#pragma once

#include <QString>

#include <array>

enum class CommandLineText
{
    Usage,              // "Usage: %1 [options]", %1 the program's name
    Description,        // the program in one sentence
    Options,            // the heading of the option list
    HelpOption,         // -h, --help
    VersionOption,      // -v, --version
    ColourOption,       // --colour, --color
    ColourValue,        // the name of --colour's value
    PrintOption,        // --print
    PickOption,         // --pick
    SampleOption,       // --sample
    SampleValue,        // the name of --sample's value
    ToolkitOptions,     // the note on Qt's own options
    UnknownOption,      // %1 the option as given
    MissingValue,       // %1 the option as given
    UnexpectedValue,    // %1 the option as given, without its value
    UnexpectedArgument, // %1 the argument
    InvalidColour,      // %1 the value given
    InvalidSample,      // %1 the value given
    SeeHelp,            // %1 the program's name
};

struct CommandLineCaption
{
    CommandLineText text;
    const char16_t *english;
    const char16_t *finnish;
};

constexpr int CommandLineTextCount = static_cast<int>(CommandLineText::SeeHelp) + 1;

const std::array<CommandLineCaption, CommandLineTextCount> &CommandLineTable();

// One text in the given language (0 English, otherwise Finnish).
QString CommandLineString(CommandLineText text, int language);
