// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpForm.h"

#include "HelpTexts.h"

#include <ErrorDisplay.h>

#include <Captions.h>
#include <Language.h>
#include <Resources.h>

#include <QScrollBar>
#include <QStyle>

// Shows the help text in a read-only memo beside the program's icon and wraps it to a pixel width
// worked out again at each resize. The constructor builds both controls and then fills them
// through SetHelpText, which reads the global Language; the main window's language switch sets
// Language first and then calls SetHelpText again. This pointer is what the main window tests for
// null before it shows, hides or relabels the window.
THelpForm1 *HelpForm1 = nullptr;

namespace {

constexpr int MemoLeft = 48;

// The memo shows lines as the text has them; CR LF is its line break.
QString memoText(const QString &helpText)
{
    QString text = helpText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

THelpForm1::THelpForm1()
{
    setObjectName(QStringLiteral("HelpForm1"));
    setWindowTitle(QStringLiteral("Tavrin Help"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Shown from the main window, it leaves the keyboard there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(ClassicFont());
    KeyPreview = true;
    move(88, 107);
    // The window is still hidden, so Qt holds the resize event back until the first showing.
    // FormResize therefore first runs when Memo exists, and formattingRect stays empty until then.
    resize(277, 170);

    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(4, 44, 32, 32);
    Image1->SetPicture(ProgramIcon());
    Image1->setToolTip(QStringLiteral("Tavrin"));

    Memo = new QTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(MemoLeft, 0, 229, 169);
    Memo->setReadOnly(true);
    Memo->setAcceptRichText(false);
    // setReadOnly replaces the interaction flags, so these must be set after it to keep selecting
    // by keyboard.
    Memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo->setTabChangesFocus(true);
    // Always present, so that FormResize can subtract its width whatever the length of the text.
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setLineWrapMode(QTextEdit::FixedPixelWidth);
    Memo->document()->setDocumentMargin(1);
    setFocusProxy(Memo);

    // Needs Image1 and Memo in place, as it gives both their accessible texts.
    SetHelpText();
    // The native window exists, hidden, from start-up on.
    winId();
}

THelpForm1::~THelpForm1()
{
    // Only the form the pointer names clears it; destroying another instance leaves it alone.
    if (HelpForm1 == this)
        HelpForm1 = nullptr;
}

void THelpForm1::SetHelpText()
{
    const QString text = memoText(HelpTextFor(Language));
    // toPlainText gives LF line breaks, so the comparison works only on the text memoText has
    // converted. Setting equal text again would throw away the reader's selection and place.
    if (Memo->toPlainText() != text)
        Memo->setPlainText(text);
    for (const AccessibleText &row : AccessibleTable()) {
        if (QWidget *control = accessibleTarget(row.target)) {
            control->setAccessibleName(AccessibleName(row, Language));
            control->setAccessibleDescription(AccessibleDescription(row, Language));
        }
    }
}

QWidget *THelpForm1::accessibleTarget(AccessibleTarget target) const
{
    // Without a default case, a compiler that checks switches over enums can point out a new
    // target not handled here.
    switch (target) {
    case AccessibleTarget::HelpMemo:
        return Memo;
    case AccessibleTarget::HelpImage:
        return Image1;
    case AccessibleTarget::TrackBarR:
    case AccessibleTarget::TrackBarG:
    case AccessibleTarget::TrackBarB:
    case AccessibleTarget::EditR:
    case AccessibleTarget::EditG:
    case AccessibleTarget::EditB:
    case AccessibleTarget::EditHTML:
    case AccessibleTarget::ToolbarButton971:
    case AccessibleTarget::Panel2:
    case AccessibleTarget::Shape:
        // The main window names its own controls.
        return nullptr;
    }
    return nullptr;
}

void THelpForm1::resizeEvent(QResizeEvent *event)
{
    TForm::resizeEvent(event);
    Dispatch([this] { FormResize(this); });
}

// At the initial width of 277 the memo gets 277 - 48 = 229 pixels; with a scroll bar 16 wide its
// text wraps at 229 - 24 = 205.
void THelpForm1::FormResize(QObject *)
{
    Memo->setGeometry(MemoLeft, 0, std::max(0, width() - MemoLeft), height());
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Memo);
    formattingRect = QRect(0, 0, std::max(0, Memo->width() - (scrollBarWidth + 8)), Memo->height());
    // The memo wraps at a fixed pixel width, so this number is in pixels. It stays at least 1 even
    // when the window is no wider than MemoLeft and the rectangle's width is 0.
    Memo->setLineWrapColumnOrWidth(std::max(1, formattingRect.width()));
}

void THelpForm1::FormKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F1)
        hide();
}
