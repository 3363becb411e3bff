// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessibility.h"

#include "Announcement.h"
#include "Controls.h"
#include "Form.h"
#include "ToolbarButton.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QValidator>

#include <optional>

namespace {

class FormInterface : public QAccessibleWidget
{
public:
    explicit FormInterface(QWidget *form) : QAccessibleWidget(form, QAccessible::Window) {}
};

class DropDownButtonInterface : public QAccessibleWidget
{
public:
    explicit DropDownButtonInterface(TToolbarButton97 *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        if (!button()->isEnabled() || !button()->menu())
            return {};
        return {pressAction(), showMenuAction()};
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() && actionName != showMenuAction())
            return;
        // The menu runs its own event loop until it closes, and the assistive tool that asked for
        // it must have its answer at once, not only then: the button opens it from the event
        // loop. Its items are answered meanwhile.
        button()->DropDown(false);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    TToolbarButton97 *button() const { return static_cast<TToolbarButton97 *>(widget()); }
};

// A text box's accessible text. The toolkit's line edit answers a request for the word or the
// sentence at an offset by walking its boundaries until it finds the start or end of an item, and
// never stops where there is none: at a "#", at the end of the text and at the end offset (-1). So
// words and sentences are told here, from every boundary the toolkit's boundary finder gives: the
// item at an offset is the one that holds it, and at the end of the text the last one, as the
// line; the item before (after) is the one that ends (starts) where it starts (ends). The text's
// attributes are one run (see attributes()). Characters, the line and the whole text are the
// toolkit's own answers. The toolkit keeps its line edit's interface to itself, so the rest (role,
// names, states, actions, the caret, the selection, the editing requests) is told here as that
// interface tells it, from the box's public calls.
class EditInterface : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface
{
public:
    explicit EditInterface(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        QString text;
        if (type == QAccessible::Value) {
            if (edit()->echoMode() == QLineEdit::Normal)
                text = edit()->text();
            else if (edit()->echoMode() != QLineEdit::NoEcho)
                text = QString(edit()->text().size(), u'*');
        }
        if (text.isEmpty())
            text = QAccessibleWidget::text(type);
        if (text.isEmpty() && type == QAccessible::Description)
            text = edit()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text type, const QString &text) override
    {
        if (type != QAccessible::Value)
            return QAccessibleWidget::setText(type, text);
        QString newText = text;
        int position = 0;
        if (edit()->validator() && edit()->validator()->validate(newText, position) != QValidator::Acceptable)
            return;
        edit()->setText(newText);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = edit()->isReadOnly();
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // The text.
    int characterCount() const override { return int(edit()->text().size()); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset || edit()->echoMode() != QLineEdit::Normal)
            return {};
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override
    {
        return item(offset, boundaryType, -1, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        return item(offset, boundaryType, 0, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override
    {
        return item(offset, boundaryType, 1, startOffset, endOffset);
    }

    // The box's text has no attributes: one run, the whole text, at every offset. (The toolkit's
    // line edit tells an empty run at each offset, and a screen reader that gathers the runs
    // before it reads a line reads the text one character short.)
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int length = characterCount();
        *startOffset = offset >= 0 && offset <= length ? 0 : -1;
        *endOffset = offset >= 0 && offset <= length ? length : -1;
        return {};
    }

    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        const QFontMetrics metrics(edit()->font());
        const int width = metrics.horizontalAdvance(character);
        if (character.isEmpty() || width == 0)
            return {};
        // As the toolkit's line edit tells it: from the start of the text's layout, not of the box.
        QTextLayout layout(edit()->text(), edit()->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const int left = int(line.cursorToX(offset));
        const int top = edit()->textMargins().top();
        QRect rect(left, top, width, metrics.height());
        rect.moveTo(edit()->mapToGlobal(rect.topLeft()));
        return rect;
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // The caret and the selection.
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0)
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + int(edit()->selectedText().size());
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }

    // Editing.
    void deleteText(int startOffset, int endOffset) override
    {
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    // The item before (-1), at (0) or after (1) the offset; -1 stands for the end of the text and
    // -2 for the caret.
    QString item(int offset, QAccessible::TextBoundaryType boundaryType, int direction, int *startOffset,
                 int *endOffset) const
    {
        *startOffset = *endOffset = -1;
        if (edit()->echoMode() != QLineEdit::Normal)
            return {};
        if (offset == -2)
            offset = cursorPosition();
        const auto finderType = boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                : boundaryType == QAccessible::SentenceBoundary
                                    ? QTextBoundaryFinder::Sentence
                                    : std::optional<QTextBoundaryFinder::BoundaryType>();
        if (!finderType) {
            if (direction < 0)
                return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                                  endOffset);
            if (direction > 0)
                return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                                 endOffset);
            return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
        }
        const QString text = edit()->text();
        const int length = int(text.size());
        if (offset == -1)
            offset = length;
        if (text.isEmpty() || offset < 0 || offset > length)
            return {};
        // The boundaries from the start to the end of the text, each further on than the last.
        QList<int> boundaries{0};
        QTextBoundaryFinder finder(*finderType, text);
        for (qsizetype next = finder.toNextBoundary(); next > boundaries.last() && next <= length;
             next = finder.toNextBoundary())
            boundaries.append(int(next));
        if (boundaries.last() != length)
            boundaries.append(length);
        // The item that holds the offset, the last at the end of the text.
        qsizetype index = 0;
        while (index + 2 < boundaries.size() && boundaries[index + 1] <= offset)
            ++index;
        index += direction;
        if (index < 0 || index + 1 >= boundaries.size())
            return {};
        *startOffset = boundaries[index];
        *endOffset = boundaries[index + 1];
        return text.mid(*startOffset, *endOffset - *startOffset);
    }
};

class ImageInterface : public QAccessibleWidget
{
public:
    explicit ImageInterface(QWidget *image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    // The tooltip is what a pointer user reads over the picture; without one, the description
    // the window gave it.
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Description && !widget()->toolTip().isEmpty())
            return widget()->toolTip();
        return QAccessibleWidget::text(type);
    }
};

// What a screen reader speaks when it is told that the notification shows: its name.
class AnnouncementInterface : public QAccessibleWidget
{
public:
    explicit AnnouncementInterface(TAnnouncement *announcement)
        : QAccessibleWidget(announcement, QAccessible::Notification)
    {}

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return static_cast<TAnnouncement *>(widget())->Text();
        return {};
    }
};

// Asked for each class of an object's class chain, most derived first, so that a window class
// derived from TForm is asked for as "TForm" after its own name found nothing.
QAccessibleInterface *toolkitInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const auto is = [&className](const QMetaObject &meta) {
        return className == QLatin1StringView(meta.className());
    };
    if (is(TForm::staticMetaObject))
        return new FormInterface(static_cast<QWidget *>(object));
    if (is(TToolbarButton97::staticMetaObject))
        return new DropDownButtonInterface(static_cast<TToolbarButton97 *>(object));
    if (is(TEdit::staticMetaObject))
        return new EditInterface(static_cast<TEdit *>(object));
    if (is(TImage::staticMetaObject))
        return new ImageInterface(static_cast<QWidget *>(object));
    if (is(TAnnouncement::staticMetaObject))
        return new AnnouncementInterface(static_cast<TAnnouncement *>(object));
    return nullptr;
}

// The toolkit turns its accessibility on when its bridge has reached the accessibility bus, which it
// asks the bus launcher for without waiting; until then it drops every event. When the main window
// was activated and its control focused before that (under load, or with a slow bus launcher), the
// screen reader heard of neither and stays silent until the focus moves. Once the bridge is on,
// the active window and the focused control are told as the toolkit tells each change of them.
class ActivationReplay : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        // The bridge says it is on before it has registered the application with the screen
        // reader's registry: the events go out from the event loop, after that.
        if (active && qApp)
            QMetaObject::invokeMethod(qApp, &ActivationReplay::TellActiveWindowAndFocus,
                                      Qt::QueuedConnection);
    }

private:
    static void TellActiveWindowAndFocus()
    {
        if (!QAccessible::isActive())
            return;
        QWidget *window = QApplication::activeWindow();
        if (!window)
            return;
        QAccessible::State activated;
        activated.active = true;
        QAccessibleStateChangeEvent activation(window, activated);
        QAccessible::updateAccessibility(&activation);
        // Menus tell their focus themselves, as the toolkit leaves them to.
        QWidget *focused = QApplication::focusWidget();
        if (!focused || focused->window() != window || qobject_cast<QMenu *>(focused) ||
            qobject_cast<QMenuBar *>(focused))
            return;
        QAccessibleEvent focus(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
};

} // namespace

void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(toolkitInterface);
        static ActivationReplay replay;
        QAccessible::installActivationObserver(&replay);
        return true;
    }();
    Q_UNUSED(installed);
}
