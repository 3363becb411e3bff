// SPDX-License-Identifier: GPL-3.0-or-later
// The error display, and that an exception inside any event handler ends up there while the
// program goes on.
#include "TestMain.h"

#include <Controls.h>
#include <ErrorDisplay.h>
#include <Form.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

namespace {

// What the error display showed, read while it is open; the box is then dismissed with OK.
struct ShownError
{
    // Stays false when no message box was open as the timer fired, so the tests check it before
    // the other fields.
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool applicationModal = false;
};

// Must be called before the error is provoked. The box holds up its caller in an event loop of its
// own; the timer fires inside that loop, notes what is shown and dismisses the box, so the caller
// can go on. The caller owns the result and must keep it until the timer has fired.
ShownError *watchForErrorDisplay()
{
    auto *seen = new ShownError;
    QTimer::singleShot(0, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->shown = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = int(box->buttons().size());
        seen->applicationModal = box->windowModality() == Qt::ApplicationModal;
        // The click comes last, since it closes the box that the lines above read from.
        box->button(QMessageBox::Ok)->click();
    });
    return seen;
}

class ThrowingForm : public TForm
{
public:
    // Lets the form's handler see keys that are sent to a control on it.
    ThrowingForm() { KeyPreview = true; }

protected:
    void FormKeyDown(QObject *, int &Key, Qt::KeyboardModifiers) override
    {
        // Other keys pass without an exception, so Space can still press the button after the
        // error.
        if (Key == Qt::Key_F5)
            throw std::runtime_error("Key handler failed");
    }
};

} // namespace

class tst_ErrorDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageGainsOneFullStop_data();
    void messageGainsOneFullStop();
    void handlerExceptionIsShownAndProgramGoesOn();
    void keyHandlerExceptionIsShown();
};

void tst_ErrorDisplay::messageGainsOneFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no full stop") << "Not enough timers available"
                                  << "Not enough timers available.";
    // The stop is added without looking at the end of the message, hence two of them here.
    QTest::newRow("already a full stop") << "Cannot focus."
                                         << "Cannot focus..";
    QTest::newRow("empty") << ""
                           << ".";
}

void tst_ErrorDisplay::messageGainsOneFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    std::unique_ptr<ShownError> seen(watchForErrorDisplay());
    ShowErrorMessage(message);
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, shown);
    QCOMPARE(seen->caption, QStringLiteral("Tavrin"));
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(seen->buttons, 1);
    QVERIFY(seen->applicationModal);
}

void tst_ErrorDisplay::handlerExceptionIsShownAndProgramGoesOn()
{
    TForm form;
    auto *box = new TEdit(&form);
    int changes = 0;
    // Throws for the text "x" alone, so the first key fails and the second, giving "xy", does not.
    // The count goes up before the throw and includes the failed call.
    box->OnChange = [&](QObject *) {
        ++changes;
        if (box->Text() == QStringLiteral("x"))
            throw std::runtime_error("Box failed");
    };
    form.show();
    std::unique_ptr<ShownError> seen(watchForErrorDisplay());
    QTest::keyClick(box, Qt::Key_X);
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, QStringLiteral("Box failed."));
    // The next event is handled as usual.
    QTest::keyClick(box, Qt::Key_Y);
    // The first letter was kept although its handler threw, and the handler ran again for the
    // second.
    QCOMPARE(box->Text(), QStringLiteral("xy"));
    QCOMPARE(changes, 2);
}

void tst_ErrorDisplay::keyHandlerExceptionIsShown()
{
    ThrowingForm form;
    auto *button = new TButton(QStringLiteral("&Go"), &form);
    int clicks = 0;
    button->OnClick = [&](QObject *) { ++clicks; };
    form.show();
    std::unique_ptr<ShownError> seen(watchForErrorDisplay());
    QTest::keyClick(button, Qt::Key_F5);
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, QStringLiteral("Key handler failed."));
    // An ordinary key after the error still reaches the button and clicks it once.
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks, 1);
}

TAVRIN_TEST_MAIN(tst_ErrorDisplay)
#include "tst_errordisplay.moc"
