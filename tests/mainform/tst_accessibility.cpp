// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about each control, in both languages.
#include "TestMain.h"

#include <HelpForm.h>
#include <MainForm.h>

#include <QAccessible>

namespace {

QString spoken(QObject *object, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(text) : QString();
}

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Language = LanguageEnglish; }
    void names_data();
    void names();
    void everyFocusableControlIsNamed();
    void swatchSpeaksTheCode();
};

void tst_Accessibility::names_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("describes");
    const auto rows = [](int id, const QStringList &names, const QString &component) {
        const char *const controls[] = {"TrackBarR", "TrackBarG", "TrackBarB", "EditR", "EditG", "EditB"};
        for (int i = 0; i < 6; ++i)
            QTest::addRow("%s %s", id == 0x0409 ? "English" : "Finnish", controls[i])
                << id << QString::fromLatin1(controls[i]) << names[i % 3] << component;
    };
    rows(0x0409, {"Red", "Green", "Blue"}, "component");
    rows(0x040B, {"Punainen", QString::fromUtf16(u"Vihre\u00e4"), "Sininen"}, "osuus");
    QTest::newRow("English code box") << 0x0409 << "EditHTML"
                                      << "HTML code"
                                      << "hexadecimal";
    QTest::newRow("Finnish code box") << 0x040B << "EditHTML"
                                      << "HTML-koodi"
                                      << "heksadesimaali";
    QTest::newRow("English menu button") << 0x0409 << "ToolbarButton971"
                                         << "Menu"
                                         << "help";
    QTest::newRow("Finnish menu button") << 0x040B << "ToolbarButton971"
                                         << "Valikko"
                                         << "ohje";
    QTest::newRow("English copy button") << 0x0409 << "CopyButton"
                                         << "Copy <FONT>"
                                         << "";
    QTest::newRow("Finnish copy button") << 0x040B << "CopyButton"
                                         << "Kopioi <FONT>"
                                         << "";
    QTest::newRow("Finnish close button") << 0x040B << "CloseButton"
                                          << "Sulje"
                                          << "";
}

void tst_Accessibility::names()
{
    QFETCH(int, languageId);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, describes);
    TMainForm1 form(static_cast<std::uint16_t>(languageId));
    QObject *object = form.findChild<QWidget *>(control);
    QCOMPARE(spoken(object), name);
    QVERIFY(spoken(object, QAccessible::Description).contains(describes, Qt::CaseInsensitive));
    // A switch back and forth changes them with the captions.
    form.English1->trigger();
    const QString english = spoken(object);
    form.Finnish1->trigger();
    const QString finnish = spoken(object);
    QCOMPARE(languageId == 0x0409 ? english : finnish, name);
    QVERIFY(english != finnish);
}

void tst_Accessibility::everyFocusableControlIsNamed()
{
    for (int id : {0x0409, 0x040B}) {
        TMainForm1 form(static_cast<std::uint16_t>(id));
        THelpForm1 help;
        for (QWidget *window : QList<QWidget *>{&form, &help}) {
            for (QWidget *control : window->findChildren<QWidget *>()) {
                if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<TToolbarButton97 *>(control) &&
                    !qobject_cast<TImage *>(control) && !qobject_cast<TShape *>(control))
                    continue;
                if (control->parentWidget() && qobject_cast<QAbstractScrollArea *>(control->parentWidget()))
                    continue;
                QVERIFY2(!spoken(control).isEmpty(), qPrintable(control->objectName()));
            }
        }
    }
}

void tst_Accessibility::swatchSpeaksTheCode()
{
    TMainForm1 form(0x0409);
    QCOMPARE(spoken(form.Shape), QStringLiteral("#808080"));
    form.Cyan1->trigger();
    QCOMPARE(spoken(form.Shape), QStringLiteral("#00FFFF"));
    form.TrackBarR->setFocus();
    QTest::keyClick(form.TrackBarR, Qt::Key_End);
    QCOMPARE(spoken(form.Shape), QStringLiteral("#FFFFFF"));
    QCOMPARE(spoken(form.Shape, QAccessible::Description), QStringLiteral("Colour swatch"));
}

TAVRIN_TEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
