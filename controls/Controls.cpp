// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include "ErrorDisplay.h"

#include <ColourModel.h>

#include <QApplication>
#include <QDrag>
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
#include <QPixmap>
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

// How many UTF-16 units the character at `i` has when a box takes it, 0 when it does not. The rule
// is Qt's own for what a key may type (QInputControl::isAcceptableInput, which Qt keeps private): a
// printable character, a format character (such as the joiner inside an emoji or a direction
// mark), a private-use character, or a whole surrogate pair. Control characters, halves of a pair
// and unassigned code points are not taken.
qsizetype takenAt(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 0;
    return c.isPrint() || c.category() == QChar::Other_Format || c.category() == QChar::Other_PrivateUse ? 1
                                                                                                         : 0;
}

// The boxes' one entry rule, for every way text comes in (a key, an input method's commit, a paste,
// a drop, and the program's own setText and insert through the validator): the first line, of the
// characters a key could type, letter by letter in upper case when the box asks for it, and whole
// characters up to `room` UTF-16 units.
QString entering(const QString &text, qsizetype room, bool upperCase)
{
    QString entered;
    entered.reserve(text.size()); // never null: a drop of nothing is still a drop
    for (qsizetype i = 0; i < text.size() && !isLineBreak(text[i]);) {
        const qsizetype taken = takenAt(text, i);
        const qsizetype size = std::max<qsizetype>(taken, 1);
        if (taken > 0) {
            if (entered.size() + size > room)
                break;
            for (qsizetype j = i; j < i + size; ++j)
                entered += upperCase ? text[j].toUpper() : text[j];
        }
        i += size;
    }
    return entered;
}

// The entry rule for every way in that does not pass through the box's own handlers (the program's
// setText and insert, an assistive tool). The ways a user enters text are cleaned before they reach
// the box, so that this never changes what they bring: a validator that rewrites the text resets the
// box's undo history.
class BoxValidator : public QValidator
{
public:
    BoxValidator(QObject *parent, bool upperCase) : QValidator(parent), upperCase(upperCase) {}

    State validate(QString &input, int &pos) const override
    {
        // What came in ends at the cursor; the text after it was in the box before. A text that
        // keeps its length keeps its cursor, even where Qt's redo left it past the end.
        const QString before = entering(input.left(pos), input.size(), upperCase);
        const QString cleaned = before + entering(input.mid(pos), input.size(), upperCase);
        if (cleaned.size() != input.size())
            pos = int(before.size());
        input = cleaned;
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

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        // Qt's key map: Ctrl+Shift+Insert is a paste key only under the X11 rules, and there it
        // pastes the primary selection.
        const bool selection =
            event->key() == Qt::Key_Insert && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        event->accept();
        pasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
        return;
    }
    // Qt types a key's text when its first character passes the entry rule, unless only Ctrl or
    // Ctrl+Shift is held (AltGr types); a format character types with any modifiers.
    const QString typed = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool types =
        !typed.isEmpty() && takenAt(typed, 0) > 0 &&
        (typed.front().category() == QChar::Other_Format ||
         (modifiers != Qt::ControlModifier && modifiers != (Qt::ControlModifier | Qt::ShiftModifier)));
    if (types && !isReadOnly()) {
        const QString text = entering(typed, room(), upperCase);
        if (text != typed) {
            // A key whose text does not fit whole types nothing, as at a full box.
            QKeyEvent key(event->type(), event->key(), modifiers, event->nativeScanCode(),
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
        const QString text = entering(commit, room() + event->replacementLength(), upperCase);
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
    const QString text = entering(dropped, maxLength() - this->text().size(), upperCase);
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
    // Qt's middle button: the primary selection replaces nothing, it goes in at the click.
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
        // As the toolkit's item: it ends an input method's composition and is an undo step of its
        // own.
        add("Delete", QKeySequence::UnknownKey, "edit-delete", selected, [this] {
            if (hasFocus())
                QGuiApplication::inputMethod()->reset();
            asOwnUndoStep([this] { del(); });
        });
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
    const QString text = entering(data->text(), room(), upperCase);
    if (text.isEmpty())
        return;
    // A paste is an undo step of its own, as the toolkit's. Replacing a selection starts one.
    if (!hasSelectedText())
        closeUndoStep(cursorPosition());
    asOwnUndoStep([&] { insert(text); });
}

void TEdit::asOwnUndoStep(const std::function<void()> &edit)
{
    // Qt reports the caret's move after the text's change: while the change is reported, the caret
    // is last reported where it stood before the edit.
    const int reported = cursorPosition();
    const QMetaObject::Connection closing = connect(
        this, &QLineEdit::textChanged, this, [this, reported] { closeUndoStep(reported); },
        Qt::SingleShotConnection);
    edit();
    disconnect(closing);
}

void TEdit::closeUndoStep(int reported)
{
    // QLineEdit has no public call that only closes an undo step: it closes one whenever its caret
    // moves, and clear() closes one. A move to where the caret was last reported is not reported
    // again, so within an edit the caret goes there and back with only the edit's own move
    // reported; an empty box is cleared; elsewhere the caret moves one place and back, which is
    // reported as two moves.
    if (!isUndoAvailable())
        return;
    const int at = cursorPosition();
    const int size = int(text().size());
    if (size == 0) {
        clear();
        return;
    }
    const int away = reported != at && reported <= size ? reported : at > 0 ? at - 1 : at + 1;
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

QMimeData *TShape::ColourData() const
{
    auto *data = new QMimeData;
    data->setColorData(brushColour);
    data->setText(FormatHTMLCode(PackColour(brushColour.red(), brushColour.green(), brushColour.blue())));
    return data;
}

void TShape::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void TShape::mouseMoveEvent(QMouseEvent *event)
{
    if (pressedAt && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        pressedAt.reset();
        event->accept();
        dragColour();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TShape::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt.reset();
    QWidget::mouseReleaseEvent(event);
}

// The drag shows a small sample of the colour in a frame beside the pointer, drawn for the screen's
// device pixel ratio.
void TShape::dragColour()
{
    const qreal ratio = devicePixelRatioF();
    QPixmap sample(QSize(24, 16) * ratio);
    sample.setDevicePixelRatio(ratio);
    sample.fill(brushColour);
    {
        QPainter painter(&sample);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(QRectF(0, 0, 24, 16).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(ColourData());
    drag->setPixmap(sample);
    drag->exec(Qt::CopyAction);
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

TTimer::TTimer(QObject *parent) : QObject(parent) {}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    onTimer = std::move(handler);
}

void TTimer::Tick()
{
    if (onTimer)
        Dispatch([this] { onTimer(this); });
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
