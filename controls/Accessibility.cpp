// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessibility.h"

#include "Controls.h"
#include "Form.h"
#include "ToolbarButton.h"

#include <QAccessibleWidget>
#include <QMenu>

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
        // Queued: the menu runs its own event loop until it closes, and the assistive tool that
        // asked for it must have its answer at once, not only then. Its items are answered
        // meanwhile.
        QMetaObject::invokeMethod(
            button(),
            [button = button()] {
                if (!button->isEnabled() || !button->menu() || button->menu()->isVisible())
                    return;
                // Drawn pressed while the menu is open, as after a mouse press.
                button->setDown(true);
                button->showMenu();
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    TToolbarButton97 *button() const { return static_cast<TToolbarButton97 *>(widget()); }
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
    if (is(TImage::staticMetaObject))
        return new ImageInterface(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(toolkitInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
