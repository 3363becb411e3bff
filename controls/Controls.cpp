// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include "ErrorDisplay.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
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

// Keeps a box to one line, as a single-line box does: of a pasted or dropped text with line
// breaks only its first line goes in. Optionally upper-cases each character on its own, so that
// the text keeps its length.
class BoxValidator : public QValidator
{
public:
    BoxValidator(QObject *parent, bool upperCase) : QValidator(parent), upperCase(upperCase) {}

    State validate(QString &input, int &pos) const override
    {
        // The text before the insertion had no line break, so the first one belongs to the
        // inserted text, which ends at the cursor.
        const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
        const auto lineBreak = std::find_if(input.cbegin(), input.cend(), isBreak) - input.cbegin();
        if (lineBreak < input.size()) {
            if (pos > lineBreak) {
                input.remove(lineBreak, pos - lineBreak);
                pos = int(lineBreak);
            }
            input.removeIf(isBreak);
        }
        removeUnpairedSurrogates(input, pos);
        if (upperCase) {
            for (QChar &c : input)
                c = c.toUpper();
        }
        return Acceptable;
    }

private:
    // The length limit counts UTF-16 code units, so a text cut at the limit can end in the first
    // half of a character outside the Basic Multilingual Plane (an emoji, say). Such a half, or
    // any other half without its partner, is dropped: the box holds whole characters only, and
    // its text stays valid wherever it goes (the clipboard would show a half as "?").
    static void removeUnpairedSurrogates(QString &input, int &pos)
    {
        for (qsizetype i = 0; i < input.size();) {
            if (input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate()) {
                i += 2;
            } else if (input[i].isSurrogate()) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
    }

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
    if (newText == text())
        return;
    {
        // Cleared however setText ends, so that the box goes on reporting the user's changes.
        const QScopedValueRollback<bool> setting(settingText, true);
        setText(newText);
    }
    if (OnChange)
        OnChange(this);
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        pasteFrom(QClipboard::Clipboard);
        return;
    }
    QLineEdit::keyPressEvent(event);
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
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The toolkit's Paste item, known by its caption (in the language in force) up to its shortcut.
    const QString pasteCaption = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) == pasteCaption) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
        }
    }
    menu->popup(event->globalPos());
}

void TEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    // The toolkit's own paste asks whether there is plain text, a list of addresses or HTML, and
    // asks the owner again what it offers for each: with an owner that never answers, that is
    // several of the toolkit's clipboard time-outs, after which the empty paste deleted the
    // selected text. The owner is asked once here.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data || !data->formats().contains(QLatin1String("text/plain")))
        return;
    const QString text = data->text();
    if (!text.isEmpty())
        insert(text);
}

void TEdit::userChangedText()
{
    if (settingText || !OnChange)
        return;
    Dispatch([this] { OnChange(this); });
}

void TEdit::SetUpperCase(bool upper)
{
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
