// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what starts the program and with what, what answers instead, and the one
// line that names a bad argument.
#include <CommandLine.h>
#include <CommandLineTexts.h>
#include <Language.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QStringList line(const QString &arguments)
{
    return QStringList{QStringLiteral("/usr/bin/tavrin")} + QProcess::splitCommand(arguments);
}

const QString SeeHelp = QStringLiteral(" Try 'tavrin --help' for more information.\n");

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void starts_data();
    void starts();
    void badArguments_data();
    void badArguments();
    void answers_data();
    void answers();
    void helpListsEveryOption_data();
    void helpListsEveryOption();
    void textsComplete();
    void pickOption_data();
    void pickOption();
};

void tst_CommandLine::starts_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("colour"); // empty: none given
    QTest::addColumn<bool>("print");
    QTest::newRow("nothing") << ""
                             << "" << false;
    QTest::newRow("--colour code") << "--colour #336699"
                                   << "#336699" << false;
    QTest::newRow("--color=code, lower case") << "--color=#abcdef"
                                              << "#ABCDEF" << false;
    QTest::newRow("-colour, one dash as Qt allows") << "-colour #00FF00"
                                                    << "#00FF00" << false;
    QTest::newRow("the last colour counts") << "--colour #111111 --color #222222"
                                            << "#222222" << false;
    QTest::newRow("--print") << "--print"
                             << "" << true;
    QTest::newRow("both, either order") << "--print --colour #336699"
                                        << "#336699" << true;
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
    QTest::newRow("-nograb, -dograb") << "-nograb -dograb"
                                      << "" << false;
    QTest::newRow("-session") << "-session 1234_5678"
                              << "" << false;
    QTest::newRow("-qmljsdebugger=") << "-qmljsdebugger=port:3768"
                                     << "" << false;
    QTest::newRow("a value that starts with a dash") << "-qwindowtitle -x-"
                                                     << "" << false;
    QTest::newRow("-- alone") << "--"
                              << "" << false;
}

void tst_CommandLine::starts()
{
    QFETCH(QString, arguments);
    QFETCH(QString, colour);
    QFETCH(bool, print);
    const CommandLine parsed = ParseCommandLine(line(arguments), LanguageEnglish, QStringLiteral("1.0.0"));
    QCOMPARE(parsed.output, QString());
    QCOMPARE(parsed.action, CommandLine::Run);
    QCOMPARE(parsed.colour.valid, !colour.isEmpty());
    if (!colour.isEmpty()) {
        const ParsedCode expected = ParseHTMLCode(colour);
        QCOMPARE(parsed.colour.red, expected.red);
        QCOMPARE(parsed.colour.green, expected.green);
        QCOMPARE(parsed.colour.blue, expected.blue);
    }
    QCOMPARE(parsed.print, print);
}

void tst_CommandLine::badArguments_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    const int en = LanguageEnglish;
    QTest::newRow("unknown long option") << "--bogus" << en << "tavrin: Unknown option '--bogus'." + SeeHelp;
    QTest::newRow("unknown short option") << "-x" << en << "tavrin: Unknown option '-x'." + SeeHelp;
    QTest::newRow("unknown, with a value")
        << "--size=3" << en << "tavrin: Unknown option '--size'." + SeeHelp;
    QTest::newRow("unknown after good ones")
        << "--print -style fusion --colr #336699" << en << "tavrin: Unknown option '--colr'." + SeeHelp;
    QTest::newRow("missing colour") << "--colour" << en
                                    << "tavrin: Missing value after '--colour'." + SeeHelp;
    QTest::newRow("missing colour, other spelling")
        << "--print --color" << en << "tavrin: Missing value after '--color'." + SeeHelp;
    QTest::newRow("missing Qt value")
        << "-platform" << en << "tavrin: Missing value after '-platform'." + SeeHelp;
    QTest::newRow("value to --print")
        << "--print=yes" << en << "tavrin: Unexpected value after '--print'." + SeeHelp;
    QTest::newRow("value to --help") << "--help=1" << en
                                     << "tavrin: Unexpected value after '--help'." + SeeHelp;
    QTest::newRow("a positional argument") << "red" << en << "tavrin: Unexpected argument 'red'." + SeeHelp;
    QTest::newRow("an argument after --")
        << "-- --print" << en << "tavrin: Unexpected argument '--print'." + SeeHelp;
    const QString notACode =
        QStringLiteral(
            "tavrin: '%1' is not a colour code: give # and six hexadecimal digits, such as #336699.") +
        SeeHelp;
    QTest::newRow("code without #") << "--colour 336699" << en << notACode.arg("336699");
    QTest::newRow("five digits") << "--colour #33669" << en << notACode.arg("#33669");
    QTest::newRow("seven digits") << "--colour=#3366990" << en << notACode.arg("#3366990");
    QTest::newRow("not hexadecimal") << "--colour #33669G" << en << notACode.arg("#33669G");
    QTest::newRow("empty code") << "--colour=" << en << notACode.arg("");
    QTest::newRow("three-digit CSS code") << "--color #369" << en << notACode.arg("#369");
    QTest::newRow("a colour name") << "--colour red" << en << notACode.arg("red");
    QTest::newRow("the next option taken as the code") << "--colour --print" << en << notACode.arg("--print");
    QTest::newRow("Finnish: unknown option")
        << "--bogus" << int(LanguageFinnish)
        << "tavrin: Tuntematon valitsin '--bogus'. Lisätietoja: 'tavrin --help'.\n";
    QTest::newRow("Finnish: not a code")
        << "--colour #12" << int(LanguageFinnish)
        << "tavrin: '#12' ei ole värikoodi: anna # ja kuusi heksadesimaalinumeroa, esimerkiksi #336699. "
           "Lisätietoja: 'tavrin --help'.\n";
}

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

void tst_CommandLine::answers_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("action");
    QTest::newRow("--help") << "--help" << int(CommandLine::ShowHelp);
    QTest::newRow("-h") << "-h" << int(CommandLine::ShowHelp);
    QTest::newRow("-?") << "-?" << int(CommandLine::ShowHelp);
    QTest::newRow("--version") << "--version" << int(CommandLine::ShowVersion);
    QTest::newRow("-v") << "-v" << int(CommandLine::ShowVersion);
    QTest::newRow("the version before the help") << "--help --version" << int(CommandLine::ShowVersion);
    QTest::newRow("help before a bad code") << "--colour nothing --help" << int(CommandLine::ShowHelp);
    QTest::newRow("help beside Qt's options") << "-platform xcb -h" << int(CommandLine::ShowHelp);
    QTest::newRow("an unknown option before help") << "--bogus --help" << int(CommandLine::Fail);
}

void tst_CommandLine::answers()
{
    QFETCH(QString, arguments);
    QFETCH(int, action);
    const CommandLine parsed = ParseCommandLine(line(arguments), LanguageEnglish, QStringLiteral("1.2.3"));
    QCOMPARE(int(parsed.action), action);
    if (action == CommandLine::ShowVersion)
        QCOMPARE(parsed.output, QStringLiteral("tavrin 1.2.3\n"));
    if (action == CommandLine::ShowHelp)
        QVERIFY(parsed.output.startsWith(QStringLiteral("Usage: tavrin [options]\n")));
}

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
    for (const QString &names :
         {QStringLiteral("-h, --help"), QStringLiteral("-v, --version"), value, QStringLiteral("--print")})
        QVERIFY2(help.contains(QStringLiteral("\n  ") + names + QStringLiteral("  ")), qPrintable(names));
    // Every description is there, word for word, and no line is wider than a terminal.
    for (CommandLineText text :
         {CommandLineText::HelpOption, CommandLineText::VersionOption, CommandLineText::ColourOption,
          CommandLineText::PrintOption, CommandLineText::ToolkitOptions}) {
        const QString flowing = help.simplified();
        QVERIFY2(flowing.contains(CommandLineString(text, language)),
                 qPrintable(CommandLineString(text, language)));
    }
    for (const QString &row : lines)
        QVERIFY2(row.size() <= 79, qPrintable(row));
    // No option of the toolkit's is listed as the program's own.
    QVERIFY(!help.contains(QStringLiteral("--platform")));
}

void tst_CommandLine::textsComplete()
{
    const auto &table = CommandLineTable();
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (int i = 0; i < CommandLineTextCount; ++i) {
        QCOMPARE(int(table[i].text), i);
        const QString english = CommandLineString(table[i].text, LanguageEnglish);
        const QString finnish = CommandLineString(table[i].text, LanguageFinnish);
        QVERIFY(!english.isEmpty() && !finnish.isEmpty());
        QCOMPARE(finnish.count(placeholder), english.count(placeholder));
    }
}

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

    const CommandLine valued = ParseCommandLine(line("--pick=yes"), LanguageEnglish, QStringLiteral("1.0.0"));
    QCOMPARE(valued.action, CommandLine::Fail);
    QVERIFY(valued.output.startsWith(QStringLiteral("tavrin: Unexpected value after '--pick'.")));
    for (int language : {LanguageEnglish, LanguageFinnish}) {
        const QString help = ParseCommandLine(line("--help"), language, QStringLiteral("1.0.0")).output;
        QVERIFY(help.contains(QStringLiteral("\n  --pick  ")));
        QVERIFY(help.simplified().contains(CommandLineString(CommandLineText::PickOption, language)));
    }
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
