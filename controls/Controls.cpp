// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include "ErrorDisplay.h"

#include <QDropEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// C0 and C1 control characters and DEL: nothing a box shows or a colour code holds. Format
// characters, such as the joiner inside an emoji, stay.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// Letter by letter, so that the text keeps its length.
void upperCaseEach(QString &text)
{
    for (QChar &c : text)
        c = c.toUpper();
}

// What a box takes of a text typed, committed by an input method, pasted or dropped into it: the
// first line, without control characters, in upper case when the box asks for it, and no longer
// than `room` UTF-16 units, cut before a character rather than inside it.
QString entering(const QString &text, qsizetype room, bool upperCase)
{
    QString entered = text.left(std::find_if(text.cbegin(), text.cend(), isLineBreak) - text.cbegin());
    entered.removeIf(isControl);
    if (upperCase)
        upperCaseEach(entered);
    if (entered.size() > room) {
        room = std::max<qsizetype>(room, 0);
        if (room > 0 && entered[room - 1].isHighSurrogate() && entered[room].isLowSurrogate())
            --room;
        entered.truncate(room);
    }
    return entered;
}

// The same rules for every other way a text gets into a box (the program's SetText, the box's
// insert(), an assistive tool): the box only ever holds whole characters of one line, without
// control characters. The ways a user enters text are cleaned before they reach the box, so that
// this never changes what they bring: a validator that rewrites the text resets the box's undo
// history.
class BoxValidator : public QValidator
{
public:
    BoxValidator(QObject *parent, bool upperCase) : QValidator(parent), upperCase(upperCase) {}

    State validate(QString &input, int &pos) const override
    {
        // The text before the insertion had no line break, so the first one belongs to the
        // inserted text, which ends at the cursor.
        const auto lineBreak = std::find_if(input.cbegin(), input.cend(), isLineBreak) - input.cbegin();
        if (lineBreak < input.size()) {
            if (pos > lineBreak) {
                input.remove(lineBreak, pos - lineBreak);
                pos = int(lineBreak);
            }
            input.removeIf(isLineBreak);
        }
        for (qsizetype i = 0; i < input.size();) {
            const bool pair =
                input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
            if (pair) {
                i += 2;
            } else if (input[i].isSurrogate() || isControl(input[i])) {
                // A half without its partner (the length limit counts UTF-16 units, and can cut an
                // emoji in two) would show as "?" wherever the text goes.
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        if (upperCase)
            upperCaseEach(input);
        return Acceptable;
    }

private:
    bool upperCase;
};

} // namespace

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new BoxValidator(this, false));
    connect(this, &QLineEdit::textChanged, this, &TEdit::userChangedText);
}

void TEdit::SetText(const QString &newText)
{
    if (newText == Text())
        return;
    if (heldText) {
        *heldText = newText;
    } else {
        // Cleared however setText ends, so that the box goes on reporting the user's changes.
        const QScopedValueRollback<bool> setting(settingText, true);
        setText(newText);
    }
    if (OnChange)
        OnChange(this);
}

qsizetype TEdit::room() const
{
    return maxLength() - text().size() + selectedText().size();
}

QString TEdit::entered(const QString &text, qsizetype room) const
{
    return entering(text, room, upperCase);
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        pasteFrom(QClipboard::Clipboard);
        return;
    }
    // A key that types text (the box ignores a key whose text starts with a control character)
    // types it as the box takes it.
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint() && !isReadOnly()) {
        const QString text = entered(typed, room());
        if (text != typed) {
            QKeyEvent key(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), text, event->isAutoRepeat(),
                          quint16(event->count()), event->device());
            if (!text.isEmpty())
                QLineEdit::keyPressEvent(&key);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty() && !isReadOnly()) {
        const QString text = entered(commit, room() + event->replacementLength());
        if (text != commit) {
            QInputMethodEvent changed(event->preeditString(), event->attributes());
            changed.setCommitString(text, event->replacementStart(), event->replacementLength());
            QLineEdit::inputMethodEvent(&changed);
            event->setAccepted(changed.isAccepted());
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void TEdit::dropEvent(QDropEvent *event)
{
    // A text dragged within the box is already as the box holds it; the box makes room for a drop
    // at the drop point, not by replacing its selection.
    const QMimeData *data = event->mimeData();
    if (isReadOnly() || event->source() == this || !data || !data->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString dropped = data->text();
    const QString text = entered(dropped, maxLength() - this->text().size());
    if (text == dropped) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData cleaned;
    cleaned.setText(text);
    QDropEvent drop(event->position(), event->possibleActions(), &cleaned, event->buttons(),
                    event->modifiers(), event->type());
    drop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        event->accept();
        if (!isReadOnly()) {
            deselect();
            pasteFrom(QClipboard::Selection);
        }
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The box's edit menu, with the toolkit's own captions and in its order. The toolkit's
    // standard menu asks the clipboard's owner whether it has text before the menu can open, and
    // an owner that never answers holds the menu back; Paste here is offered whenever the box can
    // take text, and a paste that brings none leaves the box as it was.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool writable = !isReadOnly();
    const bool selected = hasSelectedText();
    const auto add = [&](const char *caption, QKeySequence::StandardKey key, const char *icon, bool enabled,
                         auto slot) {
        QString text = QCoreApplication::translate("QLineEdit", caption);
        if (key != QKeySequence::UnknownKey &&
            !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
            text += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    if (writable) {
        add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), &QLineEdit::undo);
        add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), &QLineEdit::redo);
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, "edit-cut", selected, &QLineEdit::cut);
    }
    add("&Copy", QKeySequence::Copy, "edit-copy", selected, &QLineEdit::copy);
    if (writable) {
        add("&Paste", QKeySequence::Paste, "edit-paste", true, [this] { pasteFrom(QClipboard::Clipboard); });
        add("Delete", QKeySequence::UnknownKey, "edit-delete", selected, &QLineEdit::del);
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, "edit-select-all",
        !text().isEmpty() && selectedText() != text(), &QLineEdit::selectAll);
    menu->popup(event->globalPos());
}

void TEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    // Asking whether there is plain text, a list of addresses or HTML, as the toolkit's own paste
    // does, asks the owner again what it offers for each: with an owner that never answers, that
    // is several of the toolkit's clipboard time-outs, after which the empty paste deleted the
    // selected text. The owner is asked once here, and a paste that brings no text changes nothing.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data || !data->formats().contains(QLatin1String("text/plain")))
        return;
    const QString text = entered(data->text(), room());
    if (text.isEmpty())
        return;
    // A paste is one step of the box's undo history, as in any text box: the box starts a new step
    // whenever its cursor moves (and when it replaces a selection).
    startUndoStep();
    insert(text);
    startUndoStep();
}

void TEdit::startUndoStep()
{
    if (hasSelectedText())
        return;
    const int at = cursorPosition();
    const int away = at > 0 ? at - 1 : at + 1;
    if (away > text().size())
        return;
    setCursorPosition(away);
    setCursorPosition(at);
}

void TEdit::userChangedText()
{
    if (settingText || !OnChange)
        return;
    const std::optional<QString> outer = std::exchange(heldText, text());
    Dispatch([this] { OnChange(this); });
    const QString written = *std::exchange(heldText, outer);
    if (written != text()) {
        const QScopedValueRollback<bool> setting(settingText, true);
        setText(written);
    }
}

void TEdit::SetUpperCase(bool upper)
{
    upperCase = upper;
    delete validator();
    setValidator(new BoxValidator(this, upper));
}

void TEdit::FitTexts(const QString &prefix, const QString &characters, int count)
{
    // QLineEdit keeps a fixed 2 pixels between its contents (inside the frame) and the text on
    // either side, and scrolls as soon as the text's rounded width plus 1 pixel for the caret
    // exceeds what is left; negative text margins take 1 of those pixels back on each side.
    constexpr int lineEditMargin = 2;
    constexpr int margin = 1;
    constexpr int caret = 1;
    setTextMargins(margin - lineEditMargin, 0, margin - lineEditMargin, 0);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int line = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width() - 2 * margin;

    QFont narrowed = font();
    narrowed.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QFontMetricsF plain(narrowed);
    QChar widestCharacter;
    for (QChar c : characters) {
        if (widestCharacter.isNull() || plain.horizontalAdvance(c) > plain.horizontalAdvance(widestCharacter))
            widestCharacter = c;
    }
    const QString widest = prefix + QString(count, widestCharacter);
    const auto fits = [&](const QFont &font) {
        return qRound(QFontMetricsF(font).horizontalAdvance(widest)) + caret <= line;
    };
    if (fits(narrowed))
        return;
    // The spacing is added after every character; it is kept in 1/64 pixel steps. Start from the
    // estimate and tighten until the rounded width fits.
    constexpr qreal step = 1.0 / 64;
    const qreal excess = plain.horizontalAdvance(widest) - (line - caret + 0.5);
    qreal spacing = -std::ceil(excess / widest.size() / step) * step;
    narrowed.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    for (int i = 0; i < 64 && !fits(narrowed); ++i) {
        // A width of exactly half a pixel over rounds up: one more step.
        spacing -= step;
        narrowed.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    }
    // Only the spacing becomes the box's own; family and size still come from the window.
    QFont spacingOnly;
    spacingOnly.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    setFont(spacingOnly);
}

QColor TEdit::FontColour() const
{
    return palette().color(QPalette::Text);
}

void TEdit::SetFontColour(const QColor &colour)
{
    if (FontColour() == colour)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

TTrackBar::TTrackBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // Opaque like a control window of its own: a label reaching under it is covered.
    setAutoFillBackground(true);
    connect(this, &QAbstractSlider::actionTriggered, this, &TTrackBar::userAction);
    // A value set from outside any user event (an assistive tool, say) still counts as a move.
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (eventDepth == 0)
            Dispatch([this] { raiseChange(); });
    });
}

void TTrackBar::SetPosition(int position)
{
    const QSignalBlocker blocker(this);
    setValue(std::clamp(position, minimum(), maximum()));
}

void TTrackBar::userAction()
{
    if (eventDepth > 0)
        ++pendingNotifications;
}

void TTrackBar::raiseChange()
{
    if (OnChange)
        OnChange(this);
}

bool TTrackBar::event(QEvent *event)
{
    // The slider's own handling moves the thumb and records one notification per movement the
    // user made; they are raised once the slider has taken its new position.
    const bool endOfTrack = event->type() == QEvent::MouseButtonRelease && isSliderDown();
    ++eventDepth;
    const bool result = QSlider::event(event);
    --eventDepth;
    if (endOfTrack)
        ++pendingNotifications;
    if (eventDepth == 0) {
        Dispatch([this] {
            while (pendingNotifications > 0) {
                --pendingNotifications;
                raiseChange();
            }
        });
        pendingNotifications = 0;
    }
    return result;
}

TButton::TButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Dispatch([this] { Click(); }); });
}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

bool TButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled() && isVisible())
            Dispatch([this] { Click(); });
        return true;
    }
    return QPushButton::event(event);
}

TLabel::TLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TLabel::SetCaption(const QString &caption)
{
    if (caption != text())
        setText(caption);
}

TPanel::TPanel(QWidget *parent, Bevel bevel) : QFrame(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    if (bevel == BevelLowered) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    }
}

TShape::TShape(QWidget *parent) : QWidget(parent), brushColour(palette().color(QPalette::Button))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::SetBrushColour(const QColor &colour)
{
    if (colour == brushColour)
        return;
    brushColour = colour;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), brushColour);
}

TImage::TImage(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TImage::SetPicture(const QIcon &icon)
{
    picture = icon;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    picture.paint(&painter, rect(), Qt::AlignCenter);
}

TTimer::TTimer(QObject *parent, int intervalMs) : QObject(parent)
{
    timer.setInterval(intervalMs);
    connect(&timer, &QTimer::timeout, this, [this] {
        if (onTimer)
            Dispatch([this] { onTimer(this); });
    });
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    onTimer = std::move(handler);
    timer.start();
}

QFont ClassicFont()
{
    // The program asks three times at start-up (the application and both windows); the font
    // database is searched once.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate : {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                         QStringLiteral("Arimo"), QStringLiteral("Arial")}) {
            if (installed.contains(candidate))
                return candidate;
        }
        return QString();
    }();
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
