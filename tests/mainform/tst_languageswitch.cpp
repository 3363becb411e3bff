// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// English and Finnish: the switch, the start-up rule, accelerators and the toolkit's own texts.
#include "ProgramFixture.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <Captions.h>
#include <HelpForm.h>
#include <HelpTexts.h>
#include <MainForm.h>

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>

namespace {

// The caption that the window shows for a row's target.
QString shownCaption(const TMainForm1 &form, CaptionTarget target)
{
    // The text is read from the live label, button or menu item, not from the table. A target
    // without a case ends at the empty string, which fails the comparison for a row that has a
    // caption.
    switch (target) {
    case CaptionTarget::LabelR:
        return form.LabelR->text();
    case CaptionTarget::LabelG:
        return form.LabelG->text();
    case CaptionTarget::LabelB:
        return form.LabelB->text();
    case CaptionTarget::LabelHTML:
        return form.LabelHTML->text();
    case CaptionTarget::CopyButton:
        return form.CopyButton->text();
    case CaptionTarget::CloseButton:
        return form.CloseButton->text();
    case CaptionTarget::Black1:
        return form.Black1->text();
    case CaptionTarget::Red1:
        return form.Red1->text();
    case CaptionTarget::Green1:
        return form.Green1->text();
    case CaptionTarget::Blue1:
        return form.Blue1->text();
    case CaptionTarget::Magenta1:
        return form.Magenta1->text();
    case CaptionTarget::Cyan1:
        return form.Cyan1->text();
    case CaptionTarget::Yellow1:
        return form.Yellow1->text();
    case CaptionTarget::White1:
        return form.White1->text();
    case CaptionTarget::English1:
        return form.English1->text();
    case CaptionTarget::Finnish1:
        return form.Finnish1->text();
    case CaptionTarget::Help1:
        return form.Help1->text();
    }
    return {};
}

// Walks the table in its own order, so the list lines up entry by entry with the one column()
// builds.
QStringList captions(const TMainForm1 &form)
{
    QStringList texts;
    for (const Caption &row : CaptionTable())
        texts << shownCaption(form, row.target);
    return texts;
}

// The expected side of the comparison: one language's texts straight from the table, whatever the
// value of Language.
QStringList column(int language)
{
    QStringList texts;
    for (const Caption &row : CaptionTable())
        texts << CaptionText(row, language);
    return texts;
}

// The expected text goes through asMemoText because it is compared with what toPlainText() reads
// back from the memo, not with the raw help text.
QString memoText(int language)
{
    return asMemoText(HelpTextFor(language));
}

} // namespace

class tst_LanguageSwitch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void startUpRule_data();
    void startUpRule();
    void switchBothWaysWhileHelpHidden();
    void sameLanguageKeepsMemoUntouched();
    void acceleratorsFollowLanguage();
    void toolkitTextsFollowLanguage();
};

// Runs after each test and each data row, also when a check has failed. Language and the toolkit's
// translation outlive the form, so a test that ends in Finnish would otherwise leave it to the
// next one.
void tst_LanguageSwitch::cleanup()
{
    Language = LanguageEnglish;
    UseToolkitTranslation(LanguageEnglish);
}

// The low ten bits of a Windows language identifier are the primary language, the bits above them
// the sub-language. 0x040B and 0x080B both give 0x0B, Finnish. 0x081D has the same sub-language
// number as 0x080B, but its primary language is 0x1D, so it must start in English.
void tst_LanguageSwitch::startUpRule_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<bool>("finnish");
    QTest::newRow("Finnish, Finland") << 0x040B << true;
    QTest::newRow("another Finnish sub-language") << 0x080B << true;
    QTest::newRow("Swedish, Finland") << 0x081D << false;
    QTest::newRow("English, United States") << 0x0409 << false;
    QTest::newRow("neutral") << 0x0000 << false;
}

void tst_LanguageSwitch::startUpRule()
{
    QFETCH(int, languageId);
    QFETCH(bool, finnish);
    TMainForm1 form(static_cast<std::uint16_t>(languageId));
    // Checked before Language is used to pick the expected texts below; otherwise a wrong start-up
    // language would be compared with its own column and pass.
    QCOMPARE(Language, finnish ? LanguageFinnish : LanguageEnglish);
    QCOMPARE(captions(form), column(Language));
    // The help window, made after the main window, starts with the text of that language.
    THelpForm1 help;
    QCOMPARE(help.Memo->toPlainText(), memoText(Language));
    // The colour is set after the language, whichever it is.
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#808080"));
}

void tst_LanguageSwitch::switchBothWaysWhileHelpHidden()
{
    Program program(Program::Hidden);
    TMainForm1 &form = program.form;
    THelpForm1 &help = program.help;
    form.Finnish1->trigger();
    QCOMPARE(Language, LanguageFinnish);
    QCOMPARE(captions(form), column(LanguageFinnish));
    // One caption is spelled out here, since the comparison above takes its expected texts from
    // the same table that the program includes and would not notice a wrong entry.
    QCOMPARE(form.LabelG->text(), QString::fromUtf16(u"&Vihre\u00e4:"));
    QVERIFY(!help.isVisible());
    // The memo has to change while its window is hidden, so that the right text is there when help
    // is next shown.
    QCOMPARE(help.Memo->toPlainText(), memoText(LanguageFinnish));
    form.English1->trigger();
    QCOMPARE(Language, LanguageEnglish);
    QCOMPARE(captions(form), column(LanguageEnglish));
    QCOMPARE(help.Memo->toPlainText(), memoText(LanguageEnglish));
    // The window titles are the same in both languages.
    QCOMPARE(form.windowTitle(), QStringLiteral("Tavrin"));
    QCOMPARE(help.windowTitle(), QStringLiteral("Tavrin Help"));
}

void tst_LanguageSwitch::sameLanguageKeepsMemoUntouched()
{
    Program program(Program::Hidden);
    TMainForm1 &form = program.form;
    THelpForm1 &help = program.help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QScrollBar *bar = help.Memo->verticalScrollBar();
    // The window had to be shown first: the memo needs its real layout, and a text longer than the
    // view, before there is any range to scroll.
    QVERIFY(bar->maximum() > 0);
    // The middle differs from both ends, so a jump to the top or the bottom would show.
    bar->setValue(bar->maximum() / 2);
    // textCursor() returns a copy, so the selection takes effect only when the cursor is set back.
    // Position 5 becomes the anchor and 20 the end, which selects 15 characters.
    QTextCursor cursor = help.Memo->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(20, QTextCursor::KeepAnchor);
    help.Memo->setTextCursor(cursor);
    // Read after the selection is set, because setTextCursor may itself scroll to bring the cursor
    // into view.
    const int scrolled = bar->value();

    // English is already in force. Filling the memo again with the same text would lose the
    // selection and the scroll position checked next.
    form.English1->trigger();
    QCOMPARE(bar->value(), scrolled);
    QCOMPARE(help.Memo->textCursor().selectionStart(), 5);
    QCOMPARE(help.Memo->textCursor().selectionEnd(), 20);
    QCOMPARE(captions(form), column(LanguageEnglish));
}

void tst_LanguageSwitch::acceleratorsFollowLanguage()
{
    TMainForm1 form(0x040B);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Puts the focus on a known control, sends Alt with the key and returns where the focus ended.
    // A key that is no accelerator shows as the focus staying at the starting control, so that
    // control must differ from the expected target.
    const auto pressFrom = [&](QWidget *from, Qt::Key key) {
        from->setFocus();
        QTest::keyClick(from, key, Qt::AltModifier);
        return QApplication::focusWidget();
    };
    QCOMPARE(pressFrom(form.EditB, Qt::Key_P), form.TrackBarR);
    QCOMPARE(pressFrom(form.EditB, Qt::Key_V), form.TrackBarG);
    QCOMPARE(pressFrom(form.EditR, Qt::Key_S), form.TrackBarB);
    QCOMPARE(pressFrom(form.EditR, Qt::Key_H), form.EditHTML);
    // R belongs to no Finnish caption that moves the focus, so it stays put; the same key reaches
    // the red track bar once English is chosen below.
    QCOMPARE(pressFrom(form.EditR, Qt::Key_R), form.EditR);

    // A marker text: if it is still there after the key, nothing was copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    pressFrom(form.EditR, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // K is the Finnish key for Copy. The fragment holds the start-up colour, as the focus moves
    // above have not changed it.
    pressFrom(form.EditR, Qt::Key_K);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<FONT COLOR=#808080> </FONT>"));

    // The same form is switched while open, so the Finnish keys P and K must stop working and the
    // English R must start.
    form.English1->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QCOMPARE(pressFrom(form.EditB, Qt::Key_P), form.EditB);
    pressFrom(form.EditR, Qt::Key_K);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(pressFrom(form.EditB, Qt::Key_R), form.TrackBarR);
}

void tst_LanguageSwitch::toolkitTextsFollowLanguage()
{
    TMainForm1 form(0x0409);
    // Builds a fresh menu for each call, since its texts are fixed in the language of the moment
    // it is made. The caller owns a standard context menu, hence the unique_ptr.
    const auto menuTexts = [&] {
        std::unique_ptr<QMenu> menu(form.EditHTML->createStandardContextMenu());
        QStringList texts;
        // Drops the accelerator mark and the shortcut after the tab: "&Copy\tCtrl+C" becomes
        // "Copy".
        for (QAction *action : menu->actions())
            texts << action->text().remove(u'&').section(u'\t', 0, 0);
        return texts;
    };
    QVERIFY(menuTexts().contains(QStringLiteral("Copy")));
    QVERIFY(menuTexts().contains(QStringLiteral("Paste")));
    form.Finnish1->trigger();
    // These words come from the toolkit's own translation, not from the caption table, so they
    // show that the switch reaches the toolkit too.
    QVERIFY2(menuTexts().contains(QStringLiteral("Kopioi")), qPrintable(menuTexts().join(u',')));
    QVERIFY(menuTexts().contains(QString::fromUtf16(u"Liit\u00e4")));
    form.English1->trigger();
    QVERIFY(menuTexts().contains(QStringLiteral("Copy")));
}

TAVRIN_TEST_MAIN(tst_LanguageSwitch)
#include "tst_languageswitch.moc"
