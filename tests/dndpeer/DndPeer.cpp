// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A plain Qt program for the other end of a drag, with nothing of Tavrin's in it:
//   tavrin_dndpeer target X Y        a window that takes any drop and prints what it got:
//                                    "colour #rrggbb" (QMimeData::colorData) and "text <text>"
//   tavrin_dndpeer colour #RRGGBB X Y a window of that colour; dragging it carries only the colour
//   tavrin_dndpeer text TEXT X Y      a window whose drag carries only the text
// The window's top left corner goes to X, Y. A source prints "finished <action>" when its drag
// ends. Every line is flushed at once.
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return QStringLiteral("copy");
    case Qt::MoveAction:
        return QStringLiteral("move");
    case Qt::LinkAction:
        return QStringLiteral("link");
    default:
        return QStringLiteral("ignore");
    }
}

class Target : public QWidget
{
public:
    Target()
    {
        setWindowTitle(QStringLiteral("Drop target"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        const QMimeData *data = event->mimeData();
        const QColor colour = qvariant_cast<QColor>(data->colorData());
        if (data->hasColor() && colour.isValid())
            say(QStringLiteral("colour ") + colour.name());
        if (data->hasText())
            say(QStringLiteral("text ") + data->text());
        event->acceptProposedAction();
    }
};

class Source : public QWidget
{
public:
    Source(const QColor &colour, const QString &text) : colour(colour), text(text)
    {
        setWindowTitle(colour.isValid() ? QStringLiteral("Colour source") : QStringLiteral("Text source"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), colour.isValid() ? colour : palette().color(QPalette::Base));
    }
    void mousePressEvent(QMouseEvent *event) override { pressedAt = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto *data = new QMimeData;
        if (colour.isValid())
            data->setColorData(colour);
        else
            data->setText(text);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        say(QStringLiteral("finished ") + actionName(drag->exec(Qt::CopyAction)));
    }

private:
    QColor colour;
    QString text;
    QPoint pressedAt;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QWidget *window = nullptr;
    if (args.size() == 4 && args[1] == QLatin1String("target"))
        window = new Target;
    else if (args.size() == 5 && args[1] == QLatin1String("colour"))
        window = new Source(QColor::fromString(args[2]), QString());
    else if (args.size() == 5 && args[1] == QLatin1String("text"))
        window = new Source(QColor(), args[2]);
    if (!window) {
        std::fputs("usage: tavrin_dndpeer target X Y | colour #RRGGBB X Y | text TEXT X Y\n", stderr);
        return 2;
    }
    window->setGeometry(args[args.size() - 2].toInt(), args[args.size() - 1].toInt(), 160, 100);
    window->show();
    const int status = app.exec();
    delete window;
    return status;
}
