// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Announcements as assistive technology reads them: the announcement object of a window, through
// the interface the toolkit hands out for it, after each text. (Whether the screen reader is told
// is seen with Orca, in tests/e2e/test_announcement.sh: the offscreen platform has no
// accessibility bridge, so the toolkit hands no event on there, not even to an update handler.)
#include "Announcement.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The one announcement object of a window, as assistive technology sees it.
QAccessibleInterface *announcementOf(QWidget &window)
{
    const QList<TAnnouncement *> found = window.findChildren<TAnnouncement *>();
    return found.size() == 1 ? QAccessible::queryAccessibleInterface(found.first()) : nullptr;
}

} // namespace

class TestAnnouncement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void announcedTexts_data();
    void announcedTexts();
    void oneObjectPerWindow();
    void neverShownItself();
    void noContext();
};

void TestAnnouncement::announcedTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("fromChild");
    QTest::newRow("one code, from the window") << QStringList{"#FF8000"} << false;
    QTest::newRow("one code, from a control inside") << QStringList{"#FF8000"} << true;
    QTest::newRow("English, a series")
        << QStringList{"#000000", "Sample size 3 by 3", "Colour taken: #123456"} << false;
    QTest::newRow("Finnish, a series")
        << QStringList{"Näytteen koko 5 × 5", "Poiminta peruttu", "Väri otettu: #ABCDEF"} << true;
}

// After each text, the context's window has one notification, a child of the window's own
// object, whose name is that text.
void TestAnnouncement::announcedTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, fromChild);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (const QString &text : texts) {
        Announce(fromChild ? static_cast<QWidget *>(edit) : &window, text);
        QAccessibleInterface *announcement = announcementOf(window);
        QVERIFY(announcement);
        QCOMPARE(announcement->role(), QAccessible::Notification);
        QCOMPARE(announcement->text(QAccessible::Name), text);
        QCOMPARE(announcement->parent()->object(), &window);
    }
}

// A screen reader takes a series of announcements faster than it can speak them as one, the last,
// only when they come from the same object; each window has its own.
void TestAnnouncement::oneObjectPerWindow()
{
    QWidget first, second;
    Announce(&first, "one");
    QAccessibleInterface *firstAnnouncement = announcementOf(first);
    Announce(&first, "two");
    Announce(&second, "three");
    QVERIFY(firstAnnouncement);
    QCOMPARE(announcementOf(first), firstAnnouncement);
    QCOMPARE(firstAnnouncement->text(QAccessible::Name), "two");
    QVERIFY(announcementOf(second));
    QVERIFY(announcementOf(second) != firstAnnouncement);
    QCOMPARE(announcementOf(second)->text(QAccessible::Name), "three");
}

// Shown with its window, the notification would be spoken once more, unasked (Orca says
// "notification" and whatever text it holds then); nothing of it is on the screen either.
void TestAnnouncement::neverShownItself()
{
    QWidget window;
    Announce(&window, "before the window shows");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *announcement = announcementOf(window);
    QVERIFY(announcement);
    QVERIFY(!announcement->object()->property("visible").toBool());
    QVERIFY(announcement->state().invisible);
}

void TestAnnouncement::noContext()
{
    Announce(nullptr, "nowhere");
    QVERIFY(qApp->topLevelWidgets().isEmpty());
}

QTEST_MAIN(TestAnnouncement)
#include "tst_announcement.moc"
