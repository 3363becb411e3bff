// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what starts the program and with what, what answers instead, and the one
// line that names a bad argument.
#include <CommandLine.h>
#include <CommandLineTexts.h>
#include <Language.h>

#include <QCommandLineParser>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Splits as a simple shell would: at spaces, with double quotes keeping a space inside an
// argument. The path goes first, as in argv; the expected messages name the program by its last
// part, "tavrin".
QStringList line(const QString &arguments)
{
    return QStringList{QStringLiteral("/usr/bin/tavrin")} + QProcess::splitCommand(arguments);
}

// The end of the English one-line errors. It brings its own leading space and the closing newline,
// so it is appended directly to a sentence.
const QString SeeHelp = QStringLiteral(" Try 'tavrin --help' for more information.\n");

} // namespace

// Qt Test runs each slot once for every row that the slot of the same name with _data adds, so the
// two names must stay paired. The tests hand argument lists to ParseCommandLine and look at the
// CommandLine it returns; no program is started.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void starts_data();
    void starts();
    void badArguments_data();
    void badArguments();
    void oneLine_data();
    void oneLine();
    void answers_data();
    void answers();
    void placement_data();
    void placement();
    void helpAsQtLaysItOut();
    void helpListsEveryOption_data();
    void helpListsEveryOption();
    void textsComplete();
    void pickOption_data();
    void pickOption();
    void sampleOption_data();
    void sampleOption();
    void badSample_data();
    void badSample();
};

// Command lines that must let the program run. Many rows hold Qt's own options, which have to be
// accepted together with their values and leave the program's settings untouched.
void tst_CommandLine::starts_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("colour"); // empty: none given
    QTest::addColumn<bool>("print");
    QTest::newRow("nothing") << ""
                             << "" << false;
    QTest::newRow("--colour code") << "--colour #336699"
                                   << "#336699" << false;
    // The test compares the red, green and blue parts, not the text, so the case of the expected
    // code does not matter: both spellings mean 171, 205, 239.
    QTest::newRow("--color=code, lower case") << "--color=#abcdef"
                                              << "#ABCDEF" << false;
    QTest::newRow("-colour, one dash as Qt allows") << "-colour #00FF00"
                                                    << "#00FF00" << false;
    // Both spellings are one option, so the later value wins even when the two are mixed.
    QTest::newRow("the last colour counts") << "--colour #111111 --color #222222"
                                            << "#222222" << false;
    QTest::newRow("--print") << "--print"
                             << "" << true;
    QTest::newRow("both, either order") << "--print --colour #336699"
                                        << "#336699" << true;
    // The value has to be consumed along with Qt's option; left over, "xcb" would be refused as an
    // unexpected argument.
    QTest::newRow("-platform") << "-platform xcb --print"
                               << "" << true;
    QTest::newRow("--platform") << "--platform offscreen"
                                << "" << false;
    QTest::newRow("-display") << "-display :1 --colour #010203"
                              << "#010203" << false;
    QTest::newRow("-style") << "-style fusion"
                            << "" << false;
    QTest::newRow("-style=") << "-style=fusion --print"
                             << "" << true;
    QTest::newRow("-stylesheet") << "-stylesheet my.qss"
                                 << "" << false;
    QTest::newRow("-reverse") << "-reverse"
                              << "" << false;
    QTest::newRow("-qwindowtitle") << "-qwindowtitle Picker"
                                   << "" << false;
    QTest::newRow("-geometry") << "-geometry 100x100+5+5"
                               << "" << false;
    QTest::newRow("-name, -visual") << "-name tavrin -visual 0x21"
                                    << "" << false;
    // These two take no value. Were -nograb to take one, it would swallow -dograb.
    QTest::newRow("-nograb, -dograb") << "-nograb -dograb"
                                      << "" << false;
    QTest::newRow("-session") << "-session 1234_5678"
                              << "" << false;
    QTest::newRow("-qmljsdebugger=") << "-qmljsdebugger=port:3768"
                                     << "" << false;
    // The = form is accepted for these two, while badArguments_data expects --platform= and others
    // to be refused.
    QTest::newRow("--style=, --stylesheet=: Qt reads these with =") << "--style=fusion --stylesheet=my.qss"
                                                                    << "" << false;
    QTest::newRow("--qwindowgeometry, two dashes") << "--qwindowgeometry +20+30"
                                                   << "" << false;
    QTest::newRow("-qdevel, -qdebug") << "-qdevel -qdebug"
                                      << "" << false;
    // An = inside a separate value does not split anything; the whole of "a=b" belongs to
    // -qwindowtitle.
    QTest::newRow("a value with = of a Qt option") << "-qwindowtitle a=b --display :1"
                                                   << "" << false;
    // The argument after an option with a value is that value, whatever it looks like. Standing
    // alone, something like -x is an unknown option.
    QTest::newRow("a value that starts with a dash") << "-qwindowtitle -x-"
                                                     << "" << false;
    // The mark that ends the options is no argument itself; what follows it would be, as a row of
    // badArguments_data shows.
    QTest::newRow("-- alone") << "--"
                              << "" << false;
}

void tst_CommandLine::starts()
{
    QFETCH(QString, arguments);
    QFETCH(QString, colour);
    QFETCH(bool, print);
    const CommandLine parsed = ParseCommandLine(line(arguments), LanguageEnglish, QStringLiteral("1.0.0"));
    // A run has nothing to print: text here would mean that an answer or an error was made as
    // well.
    QCOMPARE(parsed.output, QString());
    QCOMPARE(parsed.action, CommandLine::Run);
    QCOMPARE(parsed.colour.valid, !colour.isEmpty());
    // Without a code only the valid flag counts; the three parts are not looked at.
    if (!colour.isEmpty()) {
        // The expected parts come from ParseHTMLCode, so this checks which code was taken from the
        // line rather than how hexadecimal digits are read.
        const ParsedCode expected = ParseHTMLCode(colour);
        QCOMPARE(parsed.colour.red, expected.red);
        QCOMPARE(parsed.colour.green, expected.green);
        QCOMPARE(parsed.colour.blue, expected.blue);
    }
    QCOMPARE(parsed.print, print);
}

// Each row gives the whole expected line, closing newline included. Where a line has several
// oddities, the message names one of them.
void tst_CommandLine::badArguments_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    const int en = LanguageEnglish;
    // + binds tighter than <<, so the sentence and SeeHelp are joined into one string before it
    // becomes the row's third value.
    QTest::newRow("unknown long option") << "--bogus" << en << "tavrin: Unknown option '--bogus'." + SeeHelp;
    QTest::newRow("unknown short option") << "-x" << en << "tavrin: Unknown option '-x'." + SeeHelp;
    // The name is quoted without its value: --size=3 is reported as '--size'. The = forms that Qt
    // does not read are quoted whole instead, as in the --platform= row below.
    QTest::newRow("unknown, with a value")
        << "--size=3" << en << "tavrin: Unknown option '--size'." + SeeHelp;
    // Good options ahead of the bad one do not hide it, and the stray code after it gets no
    // message of its own.
    QTest::newRow("unknown after good ones")
        << "--print -style fusion --colr #336699" << en << "tavrin: Unknown option '--colr'." + SeeHelp;
    QTest::newRow("missing colour") << "--colour" << en
                                    << "tavrin: Missing value after '--colour'." + SeeHelp;
    // The message repeats the spelling that was typed, not one chosen name for the option.
    QTest::newRow("missing colour, other spelling")
        << "--print --color" << en << "tavrin: Missing value after '--color'." + SeeHelp;
    QTest::newRow("missing Qt value")
        << "-platform" << en << "tavrin: Missing value after '-platform'." + SeeHelp;
    QTest::newRow("value to --print")
        << "--print=yes" << en << "tavrin: Unexpected value after '--print'." + SeeHelp;
    QTest::newRow("value to --help") << "--help=1" << en
                                     << "tavrin: Unexpected value after '--help'." + SeeHelp;
    QTest::newRow("a positional argument") << "red" << en << "tavrin: Unexpected argument 'red'." + SeeHelp;
    // After -- nothing is an option any more, so --print is an ordinary argument, and the program
    // takes none.
    QTest::newRow("an argument after --")
        << "-- --print" << en << "tavrin: Unexpected argument '--print'." + SeeHelp;
    // %1 takes the rejected value just as it was given; the rows below fill it in.
    const QString notACode =
        QStringLiteral(
            "tavrin: '%1' is not a colour code: give # and six hexadecimal digits, such as #336699.") +
        SeeHelp;
    QTest::newRow("code without #") << "--colour 336699" << en << notACode.arg("336699");
    QTest::newRow("five digits") << "--colour #33669" << en << notACode.arg("#33669");
    QTest::newRow("seven digits") << "--colour=#3366990" << en << notACode.arg("#3366990");
    QTest::newRow("not hexadecimal") << "--colour #33669G" << en << notACode.arg("#33669G");
    // The = does give a value, an empty one. That is a bad code, while --colour at the end of the
    // line is a missing value.
    QTest::newRow("empty code") << "--colour=" << en << notACode.arg("");
    QTest::newRow("three-digit CSS code") << "--color #369" << en << notACode.arg("#369");
    QTest::newRow("a colour name") << "--colour red" << en << notACode.arg("red");
    // --colour takes the next argument even if it is an option's name, so the complaint is about
    // the code and not about a missing value.
    QTest::newRow("the next option taken as the code") << "--colour --print" << en << notACode.arg("--print");
    QTest::newRow("Qt reads no --platform=")
        << "--platform=offscreen" << en << "tavrin: Unknown option '--platform=offscreen'." + SeeHelp;
    QTest::newRow("Qt reads no -display=")
        << "-display=:1" << en << "tavrin: Unknown option '-display=:1'." + SeeHelp;
    QTest::newRow("Qt reads no --geometry=")
        << "--print --geometry=+20+30" << en << "tavrin: Unknown option '--geometry=+20+30'." + SeeHelp;
    QTest::newRow("Qt reads no -qwindowgeometry=")
        << "-qwindowgeometry=+1+1" << en << "tavrin: Unknown option '-qwindowgeometry=+1+1'." + SeeHelp;
    QTest::newRow("Qt reads no -reverse=")
        << "-reverse=1" << en << "tavrin: Unknown option '-reverse=1'." + SeeHelp;
    // One or two dashes are accepted before a name, not three. The message keeps all three, and
    // "fusion" is not reported.
    QTest::newRow("three dashes") << "---style fusion" << en
                                  << "tavrin: Unknown option '---style'." + SeeHelp;
    // The cast gives the cell the type of its column, which Qt Test checks when the row is filled.
    // The ending is written out because SeeHelp is English.
    QTest::newRow("Finnish: unknown option")
        << "--bogus" << int(LanguageFinnish)
        << "tavrin: Tuntematon valitsin '--bogus'. Lisätietoja: 'tavrin --help'.\n";
    QTest::newRow("Finnish: not a code")
        << "--colour #12" << int(LanguageFinnish)
        << "tavrin: '#12' ei ole värikoodi: anna # ja kuusi heksadesimaalinumeroa, esimerkiksi #336699. "
           "Lisätietoja: 'tavrin --help'.\n";
}

// Arguments that a shell's splitting cannot write: a newline, other controls, a long argument.
void tst_CommandLine::oneLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // the program's own name first
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    const int en = LanguageEnglish;
    const int fi = LanguageFinnish;
    const QString tavrin = QStringLiteral("/usr/bin/tavrin");
    const QString seeHelpFi = QStringLiteral(" Lisätietoja: 'tavrin --help'.\n");
    // # and 100 000 letters, 100 001 characters in all.
    const QString longCode = QStringLiteral("#") + QString(100000, u'A');
    // What is left of it in a message: # and 78 letters are 79 characters, and the ellipsis makes
    // 80.
    const QString shortened = QStringLiteral("#") + QString(78, u'A') + u'…';
    // The argument holds a real newline; the expected text holds a backslash and an n, which keeps
    // the message on one line.
    QTest::newRow("a newline in an unknown option")
        << QStringList{tavrin, "--bo\ngus"} << en << "tavrin: Unknown option '--bo\\ngus'." + SeeHelp;
    // Tab and carriage return have short escapes, other controls are written as \x and two digits.
    // The printable "[2J" after the escape character stays as it is.
    QTest::newRow("a tab, an escape and a carriage return in an argument")
        << QStringList{tavrin, "red\t\x1b[2J\r"} << en
        << "tavrin: Unexpected argument 'red\\t\\x1b[2J\\r'." + SeeHelp;
    // U+2028 is not a control character, but it separates lines as well, so it is escaped too,
    // with four digits.
    QTest::newRow("a newline and a line separator in a code")
        << QStringList{tavrin, "--colour", QStringLiteral("#12\n34\u2028")} << en
        << QStringLiteral(
               "tavrin: '#12\\n34\\u2028' is not a colour code: give # and six hexadecimal digits, such "
               "as #336699.") +
               SeeHelp;
    QTest::newRow("a code of 100 001 characters")
        << QStringList{tavrin, "--colour", longCode} << en
        << "tavrin: '" + shortened +
               "' is not a colour code: give # and six hexadecimal digits, such as #336699." + SeeHelp;
    // The longest text shown in full; the next row is one character over the limit.
    QTest::newRow("an argument of 80 characters is shown whole")
        << QStringList{tavrin, QString(80, u'z')} << en
        << "tavrin: Unexpected argument '" + QString(80, u'z') + "'." + SeeHelp;
    // Cut to 79 characters and the ellipsis, so that the shortened text is again 80 long.
    QTest::newRow("81 characters are cut")
        << QStringList{tavrin, QString(81, u'z')} << en
        << "tavrin: Unexpected argument '" + QString(79, u'z') + u'…' + "'." + SeeHelp;
    // The limit applies to the escaped text: 78 letters, the two characters of \n and one more
    // letter are 81, though the argument itself has 80. A cut after 79 would leave a lone
    // backslash, so the whole escape goes: 78 letters and the ellipsis.
    QTest::newRow("an escape is not cut in two")
        << QStringList{tavrin, QString(78, u'z') + QStringLiteral("\nz")} << en
        << "tavrin: Unexpected argument '" + QString(78, u'z') + u'…' + "'." + SeeHelp;
    // The name comes from the first argument and stands in the line twice, escaped both times.
    // SeeHelp cannot be used here, as it names plain tavrin.
    QTest::newRow("a newline in the program's name")
        << QStringList{"/usr/bin/tav\nrin", "--bogus"} << en
        << "tav\\nrin: Unknown option '--bogus'. Try 'tav\\nrin --help' for more information.\n";
    QTest::newRow("Finnish: a newline in an unknown option")
        << QStringList{tavrin, "--bo\ngus"} << fi << "tavrin: Tuntematon valitsin '--bo\\ngus'." + seeHelpFi;
    QTest::newRow("Finnish: a code of 100 001 characters")
        << QStringList{tavrin, "--colour", longCode} << fi
        << "tavrin: '" + shortened +
               "' ei ole värikoodi: anna # ja kuusi heksadesimaalinumeroa, esimerkiksi #336699." + seeHelpFi;
    QTest::newRow("Finnish: a missing value") << QStringList{tavrin, "--print", "--colour"} << fi
                                              << "tavrin: Valitsimen '--colour' arvo puuttuu." + seeHelpFi;
    QTest::newRow("Finnish: a missing value of Qt's option")
        << QStringList{tavrin, "-platform"} << fi
        << "tavrin: Valitsimen '-platform' arvo puuttuu." + seeHelpFi;
    QTest::newRow("Finnish: a value given to --print")
        << QStringList{tavrin, "--print=yes"} << fi << "tavrin: Valitsin '--print' ei ota arvoa." + seeHelpFi;
    // The short name is quoted as typed and not turned into --help.
    QTest::newRow("Finnish: a value given to -h")
        << QStringList{tavrin, "-h=1"} << fi << "tavrin: Valitsin '-h' ei ota arvoa." + seeHelpFi;
    // The delete character becomes part of the name, so this is no longer --colour: the answer is
    // an unknown option, not a missing value.
    QTest::newRow("Finnish: a control character in a missing value's option")
        << QStringList{tavrin, "--colour\x7f"} << fi
        << "tavrin: Tuntematon valitsin '--colour\\x7f'." + seeHelpFi;
}

// As badArguments, but the list goes to the parser as it is, without being split from a string.
void tst_CommandLine::oneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, language);
    QFETCH(QString, message);
    const CommandLine parsed = ParseCommandLine(arguments, language, QStringLiteral("1.0.0"));
    QCOMPARE(parsed.action, CommandLine::Fail);
    QCOMPARE(parsed.output, message);
    // The one newline is the closing one. Counting it also catches an expected text that holds a
    // second newline itself, which the comparison above would let through.
    QCOMPARE(parsed.output.count(u'\n'), 1);
}

// The action and the text are checked together: a bad argument must both stop the start and name
// its cause.
void tst_CommandLine::badArguments()
{
    QFETCH(QString, arguments);
    QFETCH(int, language);
    QFETCH(QString, message);
    const CommandLine parsed = ParseCommandLine(line(arguments), language, QStringLiteral("1.0.0"));
    QCOMPARE(parsed.action, CommandLine::Fail);
    QCOMPARE(parsed.output, message);
    QCOMPARE(parsed.output.count(u'\n'), 1);
}

// The lines that are answered instead of starting the program, and which answer wins when several
// are possible.
void tst_CommandLine::answers_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("action");
    QTest::newRow("--help") << "--help" << int(CommandLine::ShowHelp);
    QTest::newRow("-h") << "-h" << int(CommandLine::ShowHelp);
    QTest::newRow("-?") << "-?" << int(CommandLine::ShowHelp);
    QTest::newRow("--version") << "--version" << int(CommandLine::ShowVersion);
    QTest::newRow("-v") << "-v" << int(CommandLine::ShowVersion);
    // The version wins although --help comes first, so the order on the line does not decide it.
    QTest::newRow("the version before the help") << "--help --version" << int(CommandLine::ShowVersion);
    // "nothing" is no colour code, yet the help is still shown: a request for help outranks a bad
    // value.
    QTest::newRow("help before a bad code") << "--colour nothing --help" << int(CommandLine::ShowHelp);
    QTest::newRow("help beside Qt's options") << "-platform xcb -h" << int(CommandLine::ShowHelp);
    // An option that is not known outranks the request for help, unlike the bad value above.
    QTest::newRow("an unknown option before help") << "--bogus --help" << int(CommandLine::Fail);
}

void tst_CommandLine::answers()
{
    QFETCH(QString, arguments);
    QFETCH(int, action);
    const CommandLine parsed = ParseCommandLine(line(arguments), LanguageEnglish, QStringLiteral("1.2.3"));
    // Compared as int, the type of the column.
    QCOMPARE(int(parsed.action), action);
    // The version is one exact line, made from the number passed in above. Of the help only the
    // first line is checked here; the tests below compare the rest.
    if (action == CommandLine::ShowVersion)
        QCOMPARE(parsed.output, QStringLiteral("tavrin 1.2.3\n"));
    if (action == CommandLine::ShowHelp)
        QVERIFY(parsed.output.startsWith(QStringLiteral("Usage: tavrin [options]\n")));
}

// Whether the command line gives the window a position, asked for X11 and for another platform.
// The two differ because -geometry counts on X11 alone, -qwindowgeometry on both.
void tst_CommandLine::placement_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("onX11");
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("none") << "--print" << false << false;
    QTest::newRow("-geometry with a position") << "-geometry +20+30" << true << false;
    QTest::newRow("--geometry, a size and a position") << "--geometry 100x100+20+30" << true << false;
    // Distances from the right and bottom edges are written with minus signs, so this value starts
    // with a dash and must still be read as a value.
    QTest::newRow("-geometry from the right and bottom") << "-geometry -20-30" << true << false;
    // One coordinate is enough to count as a position.
    QTest::newRow("-geometry, x alone") << "-geometry +20" << true << false;
    QTest::newRow("-geometry, a size alone") << "-geometry 100x100" << false << false;
    // The text ends like a position, but what stands before it is no size, so the whole value is
    // ignored.
    QTest::newRow("-geometry, nothing Qt reads") << "-geometry abc+20+30" << false << false;
    QTest::newRow("-geometry, a sign without digits") << "-geometry 100x100+" << false << false;
    QTest::newRow("-qwindowgeometry, every platform") << "-qwindowgeometry +20+30" << true << true;
    // On X11 the later -geometry replaces the position with a mere size. Elsewhere -geometry is
    // not read, so the earlier +20+30 still counts.
    QTest::newRow("the last one counts: a size")
        << "-qwindowgeometry +20+30 -geometry 50x50" << false << true;
    // -0-0 is a position too: zero distance from the right and bottom edges.
    QTest::newRow("the last one counts: a position")
        << "-geometry 50x50 -qwindowgeometry 1x1-0-0" << true << true;
    // -geometry is the window's title here and +1+1 the icon's name. A search for the option's
    // name alone would find a position that nobody gave.
    QTest::newRow("a value, not an option") << "-qwindowtitle -geometry -qwindowicon +1+1" << false << false;
}

void tst_CommandLine::placement()
{
    QFETCH(QString, arguments);
    QFETCH(bool, onX11);
    QFETCH(bool, elsewhere);
    const CommandLine parsed = ParseCommandLine(line(arguments), LanguageEnglish, QStringLiteral("1.0.0"));
    QCOMPARE(parsed.action, CommandLine::Run);
    // The platform is given with the question, so one parsed line answers for both; it need not
    // name a platform itself.
    QCOMPARE(parsed.WindowPlaced(QStringLiteral("xcb")), onX11);
    QCOMPARE(parsed.WindowPlaced(QStringLiteral("wayland")), elsewhere);
}

// In English the help is what QCommandLineParser::helpText() gives for the same options (Qt's own
// options hidden from it), the program's name and the note on Qt's options aside.
void tst_CommandLine::helpAsQtLaysItOut()
{
    const auto english = [](CommandLineText text) { return CommandLineString(text, LanguageEnglish); };
    // The options must be added in the order in which the program's help lists them, since the
    // texts are compared line by line. An option added to the program's help needs its twin here.
    QCommandLineParser parser;
    parser.setApplicationDescription(english(CommandLineText::Description));
    parser.addOption({{"h", "help"}, english(CommandLineText::HelpOption)});
    parser.addOption({{"v", "version"}, english(CommandLineText::VersionOption)});
    parser.addOption(
        {{"colour", "color"}, english(CommandLineText::ColourOption), english(CommandLineText::ColourValue)});
    parser.addOption({QStringList{"print"}, english(CommandLineText::PrintOption)});
    parser.addOption({QStringList{"pick"}, english(CommandLineText::PickOption)});
    parser.addOption({QStringList{"sample"}, english(CommandLineText::SampleOption),
                      english(CommandLineText::SampleValue)});
    // Hidden options get no line in Qt's text, so this one must not show up in the comparison.
    QCommandLineOption platform(QStringLiteral("platform"), QString(), QStringLiteral("value"));
    platform.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(platform);
    const QStringList qt = parser.helpText().split(u'\n');
    const QStringList ours =
        ParseCommandLine(line("--help"), LanguageEnglish, QStringLiteral("1.0.0")).output.split(u'\n');
    // Qt puts the running test's own name in its first line. Sections from the third on drop
    // "Usage:" and that name: "Usage: name [options]" leaves "[options]".
    QCOMPARE(qt.first().section(u' ', 2), QStringLiteral("[options]"));
    QCOMPARE(ours.first(), QStringLiteral("Usage: tavrin [options]"));
    // Qt's text ends with its last option's line and a newline; ours goes on with the note.
    QCOMPARE(ours.mid(1, qt.size() - 2), qt.mid(1, qt.size() - 2));
    QCOMPARE(ours[qt.size() - 1], QString());
    // The note is wrapped over several lines; joining them and collapsing the spaces undoes the
    // wrapping before the comparison.
    QCOMPARE(ours.mid(qt.size()).join(u' ').simplified(), english(CommandLineText::ToolkitOptions));
}

// The name of the value is translated, the option's names are not, so the column holds the whole
// entry in each language.
void tst_CommandLine::helpListsEveryOption_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("value");
    QTest::newRow("English") << int(LanguageEnglish) << "Usage: tavrin [options]"
                             << "--colour, --color <code>";
    QTest::newRow("Finnish") << int(LanguageFinnish) << "Käyttö: tavrin [valitsimet]"
                             << "--colour, --color <koodi>";
}

// Checks the help in both languages without Qt's layout as the measure. --pick and --sample are
// looked for in pickOption and sampleOption.
void tst_CommandLine::helpListsEveryOption()
{
    QFETCH(int, language);
    QFETCH(QString, usage);
    QFETCH(QString, value);
    const QString help = ParseCommandLine(line("--help"), language, QStringLiteral("1.0.0")).output;
    const QStringList lines = help.split(u'\n');
    QCOMPARE(lines.first(), usage);
    QCOMPARE(lines[1], CommandLineString(CommandLineText::Description, language));
    QVERIFY(help.endsWith(u'\n'));
    // The newline and two spaces before, and the two spaces after, mean an entry of the list; the
    // same name inside a description would not match.
    for (const QString &names :
         {QStringLiteral("-h, --help"), QStringLiteral("-v, --version"), value, QStringLiteral("--print")})
        QVERIFY2(help.contains(QStringLiteral("\n  ") + names + QStringLiteral("  ")), qPrintable(names));
    // Every description is there, word for word, and no line is wider than a terminal.
    for (CommandLineText text :
         {CommandLineText::HelpOption, CommandLineText::VersionOption, CommandLineText::ColourOption,
          CommandLineText::PrintOption, CommandLineText::ToolkitOptions}) {
        // Descriptions are wrapped at places that depend on the language. With each run of white
        // space turned into one space, they can be found as the table has them.
        const QString flowing = help.simplified();
        QVERIFY2(flowing.contains(CommandLineString(text, language)),
                 qPrintable(CommandLineString(text, language)));
    }
    // 79 characters, so that a row also fits a terminal 80 columns wide.
    for (const QString &row : lines)
        QVERIFY2(row.size() <= 79, qPrintable(row));
    // No option of the toolkit's is listed as the program's own.
    QVERIFY(!help.contains(QStringLiteral("--platform")));
}

// Guards the table of texts when one is added: its place, both languages and their placeholders.
void tst_CommandLine::textsComplete()
{
    const auto &table = CommandLineTable();
    // A percent sign and one digit, as QString::arg() numbers its places.
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (int i = 0; i < CommandLineTextCount; ++i) {
        // The entries must stand in the order of the enumeration, each at the index equal to its
        // own value. A text inserted in one of the two and not in the other fails here.
        QCOMPARE(int(table[i].text), i);
        const QString english = CommandLineString(table[i].text, LanguageEnglish);
        const QString finnish = CommandLineString(table[i].text, LanguageFinnish);
        QVERIFY(!english.isEmpty() && !finnish.isEmpty());
        // A translation with a placeholder too few would lose the value, and one too many would
        // show a bare %2. The numbers themselves are not compared.
        QCOMPARE(finnish.count(placeholder), english.count(placeholder));
    }
}

// Besides --pick itself, the rows check that it neither turns --print on nor off.
void tst_CommandLine::pickOption_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<bool>("print");
    QTest::newRow("without") << "--print" << false << true;
    QTest::newRow("--pick") << "--pick" << true << false;
    QTest::newRow("-pick, one dash as Qt allows") << "-pick" << true << false;
    QTest::newRow("--pick --print") << "--pick --print" << true << true;
    QTest::newRow("--print --pick with a colour") << "--print --colour #336699 --pick" << true << true;
}

// --pick is one more switch: taken in any order, named in --help in both languages, given no value.
void tst_CommandLine::pickOption()
{
    QFETCH(QString, arguments);
    QFETCH(bool, pick);
    QFETCH(bool, print);
    const CommandLine parsed = ParseCommandLine(line(arguments), LanguageEnglish, QStringLiteral("1.0.0"));
    QCOMPARE(parsed.action, CommandLine::Run);
    QCOMPARE(parsed.pick, pick);
    QCOMPARE(parsed.print, print);

    // This part does not depend on the row and is simply repeated with each. The message is
    // checked up to its first sentence; its ending is covered by badArguments.
    const CommandLine valued = ParseCommandLine(line("--pick=yes"), LanguageEnglish, QStringLiteral("1.0.0"));
    QCOMPARE(valued.action, CommandLine::Fail);
    QVERIFY(valued.output.startsWith(QStringLiteral("tavrin: Unexpected value after '--pick'.")));
    for (int language : {LanguageEnglish, LanguageFinnish}) {
        const QString help = ParseCommandLine(line("--help"), language, QStringLiteral("1.0.0")).output;
        QVERIFY(help.contains(QStringLiteral("\n  --pick  ")));
        QVERIFY(help.simplified().contains(CommandLineString(CommandLineText::PickOption, language)));
    }
}

// Sizes that are accepted: the five odd ones from 1 to 9, in the spellings the parser allows.
void tst_CommandLine::sampleOption_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("sample");
    // The default is a sample of one pixel, the same as an explicit 1.
    QTest::newRow("not given: one pixel") << "--pick --print" << 1;
    QTest::newRow("1") << "--pick --sample 1" << 1;
    QTest::newRow("3") << "--pick --print --sample 3" << 3;
    QTest::newRow("5, with =") << "--sample=5 --pick" << 5;
    QTest::newRow("7, one dash as Qt allows") << "-sample 7 --pick" << 7;
    QTest::newRow("9") << "--pick --sample 9" << 9;
    // Read as a decimal number, so 03 is 3 and not an error.
    QTest::newRow("a leading zero") << "--pick --sample 03" << 3;
    QTest::newRow("the last one counts") << "--sample 9 --pick --sample 5" << 5;
    // The size is kept even though no pick is asked for on the line; it must not switch one on
    // either.
    QTest::newRow("without --pick: for the picks from the menu") << "--sample 7" << 7;
}

// --sample gives the size of the sample: an odd number of pixels a side, 1 to 9, with or without
// --pick; named in --help in both languages.
void tst_CommandLine::sampleOption()
{
    QFETCH(QString, arguments);
    QFETCH(int, sample);
    const CommandLine parsed = ParseCommandLine(line(arguments), LanguageEnglish, QStringLiteral("1.0.0"));
    QCOMPARE(parsed.action, CommandLine::Run);
    QCOMPARE(parsed.sample, sample);
    // The expected value is read from the row's own text, which saves a column. It works as long
    // as "pick" appears in a row only as the option.
    QCOMPARE(parsed.pick, arguments.contains(QStringLiteral("pick")));
    for (int language : {LanguageEnglish, LanguageFinnish}) {
        const QString help = ParseCommandLine(line("--help"), language, QStringLiteral("1.0.0")).output;
        // The value's name in angle brackets is translated, so the entry is built for each
        // language.
        QVERIFY(help.contains(QStringLiteral("\n  --sample <%1>  ")
                                  .arg(CommandLineString(CommandLineText::SampleValue, language))));
        QVERIFY(help.simplified().contains(CommandLineString(CommandLineText::SampleOption, language)));
    }
}

// Sizes that are refused. Each message quotes the value as given, so the rows also show that it is
// not tidied up first.
void tst_CommandLine::badSample_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    const int en = LanguageEnglish;
    const QString notASize =
        QStringLiteral("tavrin: '%1' is not a size for --sample: give 1, 3, 5, 7 or 9.") + SeeHelp;
    QTest::newRow("even") << "--pick --sample 4" << en << notASize.arg("4");
    QTest::newRow("zero") << "--pick --sample 0" << en << notASize.arg("0");
    QTest::newRow("too large") << "--pick --sample 11" << en << notASize.arg("11");
    // -3 is taken as the option's value in spite of its dash; otherwise the complaint would be
    // about an unknown option -3.
    QTest::newRow("negative") << "--pick --sample -3" << en << notASize.arg("-3");
    // QString::toInt() accepts a plus sign, so a successful conversion alone is not enough to
    // accept a size. The same goes for the white space below.
    QTest::newRow("a plus sign") << "--pick --sample +3" << en << notASize.arg("+3");
    QTest::newRow("not a number") << "--pick --sample big" << en << notASize.arg("big");
    QTest::newRow("a fraction") << "--pick --sample 3.0" << en << notASize.arg("3.0");
    // The quotes are for the splitting in line(): they keep the space, and the value arrives as a
    // space and a 3.
    QTest::newRow("white space") << "--pick --sample \" 3\"" << en << notASize.arg(" 3");
    QTest::newRow("empty") << "--pick --sample=" << en << notASize.arg("");
    // Twenty digits do not fit in 64 bits; the value must be refused as a size and not wrap round
    // to some other number.
    QTest::newRow("huge") << "--sample 99999999999999999999" << en << notASize.arg("99999999999999999999");
    // The last value counts here as well, so the good 3 before it does not save the line.
    QTest::newRow("a bad one last counts") << "--sample 3 --sample 2" << en << notASize.arg("2");
    QTest::newRow("the next option taken as the size") << "--sample --pick" << en << notASize.arg("--pick");
    // Nothing follows the option, so the value is missing; with --sample= above it was there but
    // empty.
    QTest::newRow("missing") << "--pick --sample" << en
                             << "tavrin: Missing value after '--sample'." + SeeHelp;
    // Written out whole, as notASize and SeeHelp are English.
    QTest::newRow("Finnish: even") << "--pick --sample 2" << int(LanguageFinnish)
                                   << "tavrin: '2' ei ole valitsimen --sample koko: anna 1, 3, 5, 7 tai 9. "
                                      "Lisätietoja: 'tavrin --help'.\n";
    QTest::newRow("Finnish: missing")
        << "--sample" << int(LanguageFinnish)
        << "tavrin: Valitsimen '--sample' arvo puuttuu. Lisätietoja: 'tavrin --help'.\n";
}

// A size that is not a sample's is one line that names the option and the value, in the language
// the program runs in; nothing starts.
void tst_CommandLine::badSample()
{
    QFETCH(QString, arguments);
    QFETCH(int, language);
    QFETCH(QString, message);
    const CommandLine parsed = ParseCommandLine(line(arguments), language, QStringLiteral("1.0.0"));
    QCOMPARE(parsed.action, CommandLine::Fail);
    QCOMPARE(parsed.output, message);
    // Exactly one newline, the closing one, as in the other tests of errors.
    QCOMPARE(parsed.output.count(u'\n'), 1);
}

// Runs under a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
