// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// QCommandLineParser reads the arguments (names, values, "=", "--", unknown options); the help and
// the messages are laid out here, beside its helpText() and errorText(), because those cannot give
// them in Finnish: their fixed words ("Usage:", "Options:", "Unknown option '%1'.") are translated
// only through the translators of an application object, with Qt's own Finnish catalogue installed,
// and the command line is read before there is an application object (--help answers without a
// display). In English the help is exactly helpText()'s, laid out the same way (the test checks
// it), with the program's own name in the usage line where helpText() has none before the
// application object exists. errorText() is also left aside because it shows an argument as it is:
// a newline in it would break the line, and a long one would be echoed whole.
#include "CommandLine.h"

#include <ColourSample.h>
#include <CommandLineTexts.h>

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct ToolkitOption
{
    const char *name;
    bool takesValue;
    bool takesEquals; // also read as -name=value (and --name=value)
};

// The options that Qt's application objects and its X11 platform read from the command line, as
// Qt 6.4 reads them (QCoreApplication, QGuiApplication, the xcb platform, QApplication): each with
// one dash or two, its value the next argument; only -style, -stylesheet and -qmljsdebugger also
// as name=value. A plain Qt program leaves every other form (--platform=offscreen, -display=:1)
// unread among its arguments, and so it is an unknown option here. Each is left in place for the
// application object to take.
constexpr ToolkitOption ToolkitOptions[] = {
    {"qmljsdebugger", true, true},  {"platform", true, false},     {"platformpluginpath", true, false},
    {"platformtheme", true, false}, {"plugin", true, false},       {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},   {"qwindowtitle", true, false}, {"reverse", false, false},
    {"session", true, false},       {"style", true, true},         {"testability", false, false},
    {"display", true, false},       {"name", true, false},         {"visual", true, false},
    {"nograb", false, false},       {"dograb", false, false},      {"geometry", true, false},
    {"icon", true, false},          {"title", true, false},        {"stylesheet", true, true},
    {"widgetcount", false, false},  {"qdevel", false, false},      {"qdebug", false, false},
};

const ToolkitOption *toolkitOption(const QString &name)
{
    for (const ToolkitOption &option : ToolkitOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

const QStringList HelpNames = {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")};
const QStringList VersionNames = {QStringLiteral("v"), QStringLiteral("version")};
const QStringList ColourNames = {QStringLiteral("colour"), QStringLiteral("color")};
const QString PrintName = QStringLiteral("print");
const QString PickName = QStringLiteral("pick");
const QString SampleName = QStringLiteral("sample");

constexpr int HelpWidth = 79;
// The most characters of an argument that a message shows: past that it is cut, with "…".
constexpr qsizetype ShownLength = 80;

// An argument as a message shows it, on the message's one line: each control character (and the
// line and paragraph separators) written as an escape (\n, \t, \r, \xHH, \uHHHH), and an argument
// longer than ShownLength characters cut to that length, its end replaced by "…".
QString shown(const QString &argument)
{
    QStringList pieces;
    qsizetype length = 0;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar c = argument[i];
        QString piece(c);
        if (c == u'\n')
            piece = QStringLiteral("\\n");
        else if (c == u'\t')
            piece = QStringLiteral("\\t");
        else if (c == u'\r')
            piece = QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control && c.unicode() < 0x100)
            piece = QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            piece = QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else if (c.isHighSurrogate() && i + 1 < argument.size() && argument[i + 1].isLowSurrogate())
            piece += argument[++i];
        pieces << piece;
        length += piece.size();
    }
    if (length <= ShownLength)
        return pieces.join(QString());
    // Whole escapes and characters only, and room for the "…".
    QString result;
    for (const QString &piece : std::as_const(pieces)) {
        if (result.size() + piece.size() > ShownLength - 1)
            break;
        result += piece;
    }
    return result + u'…';
}

bool takesValue(const QString &name)
{
    if (ColourNames.contains(name) || name == SampleName)
        return true;
    const ToolkitOption *toolkit = toolkitOption(name);
    return toolkit && toolkit->takesValue;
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
                return CommandLineString(CommandLineText::MissingValue, language).arg(shown(argument));
        } else if (equals >= 0) {
            return CommandLineString(CommandLineText::UnexpectedValue, language)
                .arg(shown(argument.left(equals)));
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

// The options before "--" as they are read, each with its value (empty for none), values skipped.
QList<std::pair<QString, QString>> optionsRead(const QStringList &arguments)
{
    QList<std::pair<QString, QString>> options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (!isOption(argument))
            continue;
        if (argument.contains(u'='))
            options.append({argument, argument.section(u'=', 1)});
        else if (takesValue(optionName(argument)) && i + 1 < arguments.size())
            options.append({argument, arguments[++i]});
        else
            options.append({argument, QString()});
    }
    return options;
}

// A form of the toolkit's options that Qt does not read (name=value where it reads only a value
// after the name), as written; empty when there is none.
QString unreadToolkitForm(const QStringList &arguments)
{
    for (const auto &[option, value] : optionsRead(arguments)) {
        const ToolkitOption *toolkit = toolkitOption(optionName(option));
        if (toolkit && option.contains(u'=') && !toolkit->takesEquals)
            return option;
    }
    return {};
}

// Whether a window geometry as Qt reads it ([<width>x<height>][{+-}<x>[{+-}<y>]], the X11 form)
// gives a position: a sign with digits after the size, if any. Qt reads at most four numbers and
// stops at the first thing it cannot read.
bool givesPosition(const QString &geometry)
{
    qsizetype at = 0;
    for (int number = 0; number < 4 && at < geometry.size(); ++number) {
        const QChar sign = geometry[at];
        if (sign == u'+' || sign == u'-' || sign == u'x')
            ++at;
        else if (!sign.isDigit())
            return false;
        const qsizetype digits = at;
        while (at < geometry.size() && geometry[at] >= u'0' && geometry[at] <= u'9')
            ++at;
        if (at == digits)
            return false;
        if (sign == u'+' || sign == u'-')
            return true;
    }
    return false;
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
        {QStringLiteral("--sample <%1>").arg(text(CommandLineText::SampleValue)),
         text(CommandLineText::SampleOption)},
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

// One line that names what is wrong, with the program's name as it was started.
CommandLine failure(const QString &program, const QString &message, int language)
{
    CommandLine result;
    result.action = CommandLine::Fail;
    const QString name = shown(program);
    result.output = name + QStringLiteral(": ") + message + u' ' +
                    CommandLineString(CommandLineText::SeeHelp, language).arg(name) + u'\n';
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
    const QCommandLineOption sample(SampleName, QString(), QStringLiteral("size"));
    parser.addOptions({help, showVersion, colour, print, pick, sample});
    for (const ToolkitOption &toolkit : ToolkitOptions) {
        QCommandLineOption option(QString::fromLatin1(toolkit.name));
        if (toolkit.takesValue)
            option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }

    if (const QString unread = unreadToolkitForm(arguments); !unread.isEmpty())
        return failure(program,
                       CommandLineString(CommandLineText::UnknownOption, language).arg(shown(unread)),
                       language);
    if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return failure(program,
                           CommandLineString(CommandLineText::UnknownOption, language)
                               .arg(shown(writtenOption(arguments, unknown.first()))),
                           language);
        const QString message = valueError(arguments, language);
        return failure(program, message.isEmpty() ? shown(parser.errorText()) : message, language);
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
        return failure(
            program,
            CommandLineString(CommandLineText::UnexpectedArgument, language).arg(shown(extra.first())),
            language);
    if (parser.isSet(colour)) {
        // Given more than once, the last one counts.
        const QString code = parser.value(colour);
        result.colour = ParseHTMLCode(code);
        if (!result.colour.valid)
            return failure(program,
                           CommandLineString(CommandLineText::InvalidColour, language).arg(shown(code)),
                           language);
    }
    if (parser.isSet(sample)) {
        // Decimal digits alone, the last one given counting; also the sizes for the picks started
        // from the menu.
        const QString size = parser.value(sample);
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
        result.sample = digits.match(size).hasMatch() ? size.toInt() : 0;
        if (!IsSampleSize(result.sample))
            return failure(program,
                           CommandLineString(CommandLineText::InvalidSample, language).arg(shown(size)),
                           language);
    }
    result.print = parser.isSet(print);
    result.pick = parser.isSet(pick);
    // Qt places the first window shown where the last geometry it reads says: -qwindowgeometry on
    // every platform, -geometry too on X11.
    for (const auto &[option, value] : optionsRead(arguments)) {
        const QString name = optionName(option);
        if (name == QLatin1String("qwindowgeometry"))
            result.windowPlaced = result.windowPlacedOnX11 = givesPosition(value);
        else if (name == QLatin1String("geometry"))
            result.windowPlacedOnX11 = givesPosition(value);
    }
    return result;
}

QStringList ArgumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
