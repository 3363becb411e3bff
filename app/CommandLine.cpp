// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <CommandLineTexts.h>

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

struct ToolkitOption
{
    const char *name;
    bool takesValue;
};

// The options that Qt's application objects and its X11 platform take from the command line
// (Qt 6: QCoreApplication, QGuiApplication, the xcb platform, QApplication). Each is accepted with
// one dash or two, as Qt accepts them, and left in place for the application object.
constexpr ToolkitOption ToolkitOptions[] = {
    {"qmljsdebugger", true}, {"platform", true},     {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},       {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true}, {"reverse", false},
    {"session", true},       {"style", true},        {"testability", false},
    {"display", true},       {"name", true},         {"visual", true},
    {"nograb", false},       {"dograb", false},      {"geometry", true},
    {"icon", true},          {"title", true},        {"stylesheet", true},
    {"widgetcount", false},
};

const QStringList HelpNames = {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")};
const QStringList VersionNames = {QStringLiteral("v"), QStringLiteral("version")};
const QStringList ColourNames = {QStringLiteral("colour"), QStringLiteral("color")};
const QString PrintName = QStringLiteral("print");
const QString PickName = QStringLiteral("pick");

constexpr int HelpWidth = 79;

bool takesValue(const QString &name)
{
    if (ColourNames.contains(name))
        return true;
    for (const ToolkitOption &option : ToolkitOptions) {
        if (name == QLatin1String(option.name))
            return option.takesValue;
    }
    return false;
}

// An option's name as written: up to an equals sign, without its dashes.
QString optionName(const QString &argument)
{
    const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.section(u'=', 0, 0);
}

bool isOption(const QString &argument)
{
    return argument.size() > 1 && argument.startsWith(u'-');
}

// The argument that a parse without unknown options failed on: a value missing at the end, or a
// value given to an option that takes none. Empty when none is found.
QString valueError(const QStringList &arguments, int language)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (!isOption(argument))
            continue;
        const qsizetype equals = argument.indexOf(u'=');
        if (takesValue(optionName(argument))) {
            if (equals < 0 && ++i == arguments.size())
                return CommandLineString(CommandLineText::MissingValue, language).arg(argument);
        } else if (equals >= 0) {
            return CommandLineString(CommandLineText::UnexpectedValue, language).arg(argument.left(equals));
        }
    }
    return {};
}

// The unknown option as the user wrote it.
QString writtenOption(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--"))
            break;
        if (isOption(arguments[i]) && optionName(arguments[i]) == name)
            return arguments[i].section(u'=', 0, 0);
        if (isOption(arguments[i]) && takesValue(optionName(arguments[i])) && !arguments[i].contains(u'='))
            ++i;
    }
    return QStringLiteral("--") + name;
}

// Words of a text in lines of at most `width` characters.
QStringList wrapped(const QString &text, qsizetype width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The option list as Qt's own help lays it out: the names, then the description beside them.
QString helpText(const QString &program, int language)
{
    const auto text = [language](CommandLineText which) { return CommandLineString(which, language); };
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("-h, --help"), text(CommandLineText::HelpOption)},
        {QStringLiteral("-v, --version"), text(CommandLineText::VersionOption)},
        {QStringLiteral("--colour, --color <%1>").arg(text(CommandLineText::ColourValue)),
         text(CommandLineText::ColourOption)},
        {QStringLiteral("--print"), text(CommandLineText::PrintOption)},
        {QStringLiteral("--pick"), text(CommandLineText::PickOption)},
    };
    qsizetype namesWidth = 0;
    for (const auto &row : rows)
        namesWidth = std::max(namesWidth, row.first.size());
    const qsizetype indent = 2 + namesWidth + 2;

    QString help = text(CommandLineText::Usage).arg(program) + u'\n';
    help += text(CommandLineText::Description) + QStringLiteral("\n\n");
    help += text(CommandLineText::Options) + u'\n';
    for (const auto &[names, description] : rows) {
        QString first = QStringLiteral("  ") + names;
        first = first.leftJustified(indent);
        const QStringList lines = wrapped(description, HelpWidth - indent);
        for (qsizetype i = 0; i < lines.size(); ++i)
            help += (i == 0 ? first : QString(indent, u' ')) + lines[i] + u'\n';
    }
    help += u'\n';
    for (const QString &line : wrapped(text(CommandLineText::ToolkitOptions), HelpWidth))
        help += line + u'\n';
    return help;
}

CommandLine failure(const QString &program, const QString &message, int language)
{
    CommandLine result;
    result.action = CommandLine::Fail;
    result.output = program + QStringLiteral(": ") + message + u' ' +
                    CommandLineString(CommandLineText::SeeHelp, language).arg(program) + u'\n';
    return result;
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments, int language, const QString &version)
{
    const QString program =
        arguments.isEmpty() ? QStringLiteral("tavrin") : QFileInfo(arguments[0]).fileName();

    QCommandLineParser parser;
    // -platform, -style and their kind are long options, as Qt's own parsing takes them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(HelpNames);
    const QCommandLineOption showVersion(VersionNames);
    const QCommandLineOption colour(ColourNames, QString(), QStringLiteral("code"));
    const QCommandLineOption print(PrintName);
    const QCommandLineOption pick(PickName);
    parser.addOptions({help, showVersion, colour, print, pick});
    for (const ToolkitOption &toolkit : ToolkitOptions) {
        QCommandLineOption option(QString::fromLatin1(toolkit.name));
        if (toolkit.takesValue)
            option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }

    if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return failure(program,
                           CommandLineString(CommandLineText::UnknownOption, language)
                               .arg(writtenOption(arguments, unknown.first())),
                           language);
        const QString message = valueError(arguments, language);
        return failure(program, message.isEmpty() ? parser.errorText() : message, language);
    }

    CommandLine result;
    // As Qt's own processing: the version before the help, both before checking the values.
    if (parser.isSet(showVersion)) {
        result.action = CommandLine::ShowVersion;
        result.output = program + u' ' + version + u'\n';
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::ShowHelp;
        result.output = helpText(program, language);
        return result;
    }
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return failure(program,
                       CommandLineString(CommandLineText::UnexpectedArgument, language).arg(extra.first()),
                       language);
    if (parser.isSet(colour)) {
        // Given more than once, the last one counts.
        const QString code = parser.value(colour);
        result.colour = ParseHTMLCode(code);
        if (!result.colour.valid)
            return failure(program, CommandLineString(CommandLineText::InvalidColour, language).arg(code),
                           language);
    }
    result.print = parser.isSet(print);
    result.pick = parser.isSet(pick);
    return result;
}

QStringList ArgumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
