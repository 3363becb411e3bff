// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainForm.h"

#include <Announcement.h>
#include <ColourDrag.h>
#include <ErrorDisplay.h>
#include <HelpForm.h>
#include <PickTexts.h>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QShowEvent>
#include <QWindow>

#include <optional>
#include <stdexcept>

TMainForm1 *MainForm1 = nullptr;

namespace {

constexpr int ClientWidth = 267;
constexpr int ClientHeight = 171;

// Clears the code box guard however the work it protects ends, an exception included, so that a
// typed code is never ignored afterwards.
class UpdatingScope
{
public:
    explicit UpdatingScope(bool &flag) : flag(flag) { flag = true; }
    ~UpdatingScope() { flag = false; }
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

private:
    bool &flag;
};

QColor normalTextColour(const QWidget *widget)
{
    return QApplication::palette(widget).color(QPalette::Active, QPalette::Text);
}

const QColor InvalidCodeColour(255, 0, 0);

// The stored value of a type of drag data, as the data itself holds it: QMimeData::colorData reads
// bytes that Qt did not take for a colour as a colour's name, which the window refuses.
// (retrieveData is QMimeData's own hook for what its readers ask; this calls it for one type.)
QVariant storedValue(const QMimeData *data, const QString &format, QMetaType type)
{
    struct Reader : QMimeData
    {
        using QMimeData::retrieveData;
    };
    const auto retrieve = &Reader::retrieveData;
    return (data->*retrieve)(format, type);
}

// The colour of an application/x-color value: eight bytes by ColourFromXColor's rule. Qt hands them
// over as a colour, with their 16-bit channels, when they came from another program (it takes only
// eight bytes for one) or from a colour set as such; any other value is refused.
std::optional<ColourValue> colourOfXColor(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QColor>()) {
        const QColor colour = value.value<QColor>();
        if (!colour.isValid())
            return std::nullopt;
        const QRgba64 channels = colour.rgba64();
        return ColourFromXColor(
            XColorFromChannels(channels.red(), channels.green(), channels.blue(), channels.alpha()));
    }
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return ColourFromXColor(value.toByteArray());
    return std::nullopt;
}

// The colour that dropped data brings, when it brings one the window takes. The types that a drag
// offers are known without asking its source; each type is read once at most. A drag from another
// program is read from that program, which costs the toolkit's clipboard time-out when it does not
// answer: a colour value that brings nothing at all is such a source's, and its text is not asked
// for as well.
std::optional<ColourValue> droppedColour(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    const QStringList formats = data->formats();
    if (formats.contains(XColorMimeType)) {
        const QVariant value = storedValue(data, XColorMimeType, QMetaType::fromType<QColor>());
        if (const std::optional<ColourValue> colour = colourOfXColor(value))
            return colour;
        if (!value.isValid() ||
            (value.metaType() == QMetaType::fromType<QByteArray>() && value.toByteArray().isEmpty()))
            return std::nullopt;
    }
    if (formats.contains(QLatin1String("text/plain")))
        return ColourFromDroppedText(data->text());
    return std::nullopt;
}

// Accepts the drag as a copy, or refuses it (the pointer shows that nothing can be dropped).
void answerDrag(QDropEvent *event, bool take)
{
    if (take) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace

TMainForm1::TMainForm1(std::uint16_t systemLanguageId)
{
    buildLayout();
    buildMenu();
    buildSwatchMenu();
    bindEvents();
    Updating = false;
    if (IsFinnishLanguageId(systemLanguageId))
        Finnish1Click(nullptr);
    SetColour(128, 128, 128);
}

TMainForm1::~TMainForm1()
{
    if (MainForm1 == this)
        MainForm1 = nullptr;
}

void TMainForm1::buildLayout()
{
    setObjectName(QStringLiteral("MainForm1"));
    setWindowTitle(QStringLiteral("Tavrin"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(ClassicFont());
    KeyPreview = true;
    setAcceptDrops(true);

    Panel1 = new TPanel(this, TPanel::BevelNone);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, ClientWidth, ClientHeight);

    const auto place = [](QWidget *control, const char *name, int left, int top, int width, int height) {
        control->setObjectName(QString::fromLatin1(name));
        control->setGeometry(left, top, width, height);
    };

    LabelR = new TLabel(QStringLiteral("&Red:"), Panel1);
    place(LabelR, "LabelR", 10, 14, 77, 25);
    LabelG = new TLabel(QStringLiteral("&Green:"), Panel1);
    place(LabelG, "LabelG", 10, 38, 77, 25);
    LabelB = new TLabel(QStringLiteral("&Blue:"), Panel1);
    place(LabelB, "LabelB", 10, 62, 77, 25);
    LabelHTML = new TLabel(QStringLiteral("&HTML code:"), Panel1);
    place(LabelHTML, "LabelHTML", 10, 100, 81, 21);

    ToolbarButton971 = new TToolbarButton97(Panel1);
    place(ToolbarButton971, "ToolbarButton971", 236, 140, 25, 24);

    EditHTML = new TEdit(Panel1);
    place(EditHTML, "EditHTML", 92, 97, 57, 21);
    EditHTML->SetUpperCase(true);
    EditHTML->setMaxLength(16);
    EditHTML->FitTexts(QStringLiteral("#"), QStringLiteral("0123456789ABCDEF"), 6);
    EditHTML->SetText(QStringLiteral("#888888"));

    CloseButton = new TButton(QStringLiteral("Close"), Panel1);
    place(CloseButton, "CloseButton", 92, 139, 65, 25);
    CloseButton->Cancel = true;

    const auto makeSlider = [&](const char *name, int top) {
        auto *slider = new TTrackBar(Panel1);
        place(slider, name, 70, top, 147, 20);
        slider->setRange(0, 255);
        slider->setPageStep(16);
        slider->setSingleStep(1);
        slider->setTickInterval(16);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->SetPosition(128);
        return slider;
    };
    TrackBarR = makeSlider("TrackBarR", 13);
    TrackBarG = makeSlider("TrackBarG", 37);
    TrackBarB = makeSlider("TrackBarB", 61);

    Panel2 = new TPanel(Panel1, TPanel::BevelLowered);
    // Panel2 takes no focus by click or Tab; only the arrow keys from a push button put it there.
    place(Panel2, "Panel2", 10, 133, 55, 32);

    Shape = new TShape(Panel2);
    place(Shape, "Shape", 1, 1, 54, 31);

    const auto makeBox = [&](const char *name, int top) {
        auto *box = new TEdit(Panel1);
        place(box, name, 224, top, 37, 21);
        box->setMaxLength(6);
        box->SetText(QStringLiteral("255"));
        return box;
    };
    EditR = makeBox("EditR", 10);
    EditG = makeBox("EditG", 34);
    EditB = makeBox("EditB", 59);

    CopyButton = new TButton(QStringLiteral("&Copy <FONT>"), Panel1);
    place(CopyButton, "CopyButton", 153, 97, 108, 21);

    LabelR->SetFocusControl(TrackBarR);
    LabelG->SetFocusControl(TrackBarG);
    LabelB->SetFocusControl(TrackBarB);
    LabelHTML->SetFocusControl(EditHTML);

    ArrowOrder = {TrackBarR, EditR,    TrackBarG,  EditG,       TrackBarB,
                  EditB,     EditHTML, CopyButton, CloseButton, Panel2};
    // The tab order is the same list. Panel2 comes last in it but is no tab stop: Tab passes it by
    // from CloseButton to TrackBarR, and only the arrow keys from a push button put the focus there,
    // from where Tab goes on to TrackBarR and Shift+Tab back to CloseButton. The toolkit places only
    // controls that take the focus in the tab order, so Panel2 takes its place with a focus policy
    // and gives it up at once.
    Panel2->setFocusPolicy(Qt::TabFocus);
    for (int i = 0; i + 1 < ArrowOrder.size(); ++i)
        setTabOrder(ArrowOrder[i], ArrowOrder[i + 1]);
    Panel2->setFocusPolicy(Qt::NoFocus);
    CloseButton->setFocus();

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    applyAccessibleTexts(LanguageEnglish);
}

QWidget *TMainForm1::accessibleTarget(AccessibleTarget target) const
{
    switch (target) {
    case AccessibleTarget::TrackBarR:
        return TrackBarR;
    case AccessibleTarget::TrackBarG:
        return TrackBarG;
    case AccessibleTarget::TrackBarB:
        return TrackBarB;
    case AccessibleTarget::EditR:
        return EditR;
    case AccessibleTarget::EditG:
        return EditG;
    case AccessibleTarget::EditB:
        return EditB;
    case AccessibleTarget::EditHTML:
        return EditHTML;
    case AccessibleTarget::ToolbarButton971:
        return ToolbarButton971;
    case AccessibleTarget::Panel2:
        return Panel2;
    case AccessibleTarget::Shape:
        return Shape;
    case AccessibleTarget::HelpMemo:
    case AccessibleTarget::HelpImage:
        // The help window names its own controls.
        return nullptr;
    }
    return nullptr;
}

void TMainForm1::applyAccessibleTexts(int language)
{
    for (const AccessibleText &row : AccessibleTable()) {
        QWidget *control = accessibleTarget(row.target);
        if (!control)
            continue;
        if (control == Panel2)
            swatchName = AccessibleName(row, language);
        else if (control != Shape)
            control->setAccessibleName(AccessibleName(row, language));
        control->setAccessibleDescription(AccessibleDescription(row, language));
    }
    nameSwatch();
}

// The swatch is named by the code of the colour it shows, and its frame, which the arrow keys can
// give the focus, by its own name and that code: what a screen reader says when the frame takes the
// focus, and again whenever the colour changes. The code box may hold a half-typed code meanwhile.
void TMainForm1::nameSwatch()
{
    const QColor shown = Shape->BrushColour();
    const QString code = FormatHTMLCode(PackColour(shown.red(), shown.green(), shown.blue()));
    Shape->setAccessibleName(code);
    Panel2->setAccessibleName(swatchName + QStringLiteral(", ") + code);
}

void TMainForm1::buildMenu()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto item = [this](const char *name, const char16_t *caption) {
        auto *action = PopupMenu->addAction(QString::fromUtf16(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    Black1 = item("Black1", u"B&lack");
    Red1 = item("Red1", u"&Red");
    Green1 = item("Green1", u"&Green");
    Blue1 = item("Blue1", u"&Blue");
    Cyan1 = item("Cyan1", u"&Cyan");
    Magenta1 = item("Magenta1", u"&Magenta");
    Yellow1 = item("Yellow1", u"&Yellow");
    White1 = item("White1", u"&White");
    N1 = PopupMenu->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    English1 = item("English1", u"&English");
    Finnish1 = item("Finnish1", u"&Finnish");
    N2 = PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Help1 = item("Help1", u"&Help");

    // The language items are drawn as radio items (a filled circle); Help carries a tick.
    auto *languageGroup = new QActionGroup(this);
    languageGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *language : {English1, Finnish1}) {
        language->setCheckable(true);
        languageGroup->addAction(language);
    }
    English1->setChecked(true);
    Help1->setCheckable(true);

    ToolbarButton971->setMenu(PopupMenu);
}

void TMainForm1::bindEvents()
{
    EditR->OnChange = [this](QObject *sender) { EditRChange(sender); };
    EditG->OnChange = [this](QObject *sender) { EditGChange(sender); };
    EditB->OnChange = [this](QObject *sender) { EditBChange(sender); };
    EditHTML->OnChange = [this](QObject *sender) { EditHTMLChange(sender); };
    TrackBarR->OnChange = [this](QObject *sender) { TrackBarRChange(sender); };
    TrackBarG->OnChange = [this](QObject *sender) { TrackBarGChange(sender); };
    TrackBarB->OnChange = [this](QObject *sender) { TrackBarBChange(sender); };
    CopyButton->OnClick = [this](QObject *sender) { CopyButtonClick(sender); };
    CloseButton->OnClick = [this](QObject *sender) { CloseButtonClick(sender); };

    const auto bind = [this](QAction *action, void (TMainForm1::*handler)(QObject *)) {
        connect(action, &QAction::triggered, this,
                [this, action, handler] { Dispatch([this, action, handler] { (this->*handler)(action); }); });
    };
    bind(Black1, &TMainForm1::Black1Click);
    bind(Red1, &TMainForm1::Red1Click);
    bind(Green1, &TMainForm1::Green1Click);
    bind(Blue1, &TMainForm1::Blue1Click);
    bind(Cyan1, &TMainForm1::Cyan1Click);
    bind(Magenta1, &TMainForm1::Magenta1Click);
    bind(Yellow1, &TMainForm1::Yellow1Click);
    bind(White1, &TMainForm1::White1Click);
    bind(English1, &TMainForm1::English1Click);
    bind(Finnish1, &TMainForm1::Finnish1Click);
    bind(Help1, &TMainForm1::Help1Click);
    // At once: from the moment the item is chosen (Ctrl+P pressed, say), the pick is under way and a
    // key pressed next (Esc) is the pick's. A pick waits by itself for a menu that offered the item
    // to let the pointer and the keyboard go.
    connect(PickFromScreen1, &QAction::triggered, this,
            [this] { Dispatch([this] { PickFromScreen1Click(PickFromScreen1); }); });

    Timer1->SetOnTimer([this](QObject *sender) { Timer1Timer(sender); });
    // The marks are brought up to date whenever they can next be seen, before the menu shows.
    connect(PopupMenu, &QMenu::aboutToShow, Timer1, &TTimer::Tick);
}

// Colour synchronisation. The colour lives in the texts of the three component boxes; sliders,
// code box and swatch are rebuilt from them.

ColourValue TMainForm1::GetColour() const
{
    return PackColour(ComponentFromText(EditR->Text()), ComponentFromText(EditG->Text()),
                      ComponentFromText(EditB->Text()));
}

void TMainForm1::SetColour(int red, int green, int blue)
{
    EditR->SetText(ComponentToText(red));
    EditG->SetText(ComponentToText(green));
    EditB->SetText(ComponentToText(blue));
    // When no box changed, the code box may still hold a typed text that is not this colour's code.
    if (EditHTML->Text() != FormatHTMLCode(GetColour()))
        UpdateHTML();
    EditHTML->SetFontColour(normalTextColour(EditHTML));
}

void TMainForm1::UpdateHTML()
{
    UpdatingScope scope(Updating);
    EditHTML->SetText(FormatHTMLCode(GetColour()));
    // The code box now holds a valid code, so its text shows in the normal colour.
    EditHTML->SetFontColour(normalTextColour(EditHTML));
    const ColourValue colour = GetColour();
    Shape->SetBrushColour(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
    nameSwatch();
}

void TMainForm1::componentChanged(TEdit *box, TTrackBar *slider)
{
    slider->SetPosition(ComponentFromText(box->Text()));
    UpdateHTML();
}

void TMainForm1::sliderChanged(TTrackBar *slider, TEdit *box)
{
    UpdatingScope scope(Updating);
    box->SetText(ComponentToText(slider->Position()));
    UpdateHTML();
}

void TMainForm1::EditRChange(QObject *)
{
    componentChanged(EditR, TrackBarR);
}

void TMainForm1::EditGChange(QObject *)
{
    componentChanged(EditG, TrackBarG);
}

void TMainForm1::EditBChange(QObject *)
{
    componentChanged(EditB, TrackBarB);
}

void TMainForm1::TrackBarRChange(QObject *)
{
    sliderChanged(TrackBarR, EditR);
}

void TMainForm1::TrackBarGChange(QObject *)
{
    sliderChanged(TrackBarG, EditG);
}

void TMainForm1::TrackBarBChange(QObject *)
{
    sliderChanged(TrackBarB, EditB);
}

void TMainForm1::EditHTMLChange(QObject *)
{
    if (Updating)
        return;
    const ParsedCode code = ParseHTMLCode(EditHTML->Text());
    if (code.valid)
        SetColour(code.red, code.green, code.blue);
    EditHTML->SetFontColour(code.valid ? normalTextColour(EditHTML) : InvalidCodeColour);
}

// Commands.

void TMainForm1::CloseButtonClick(QObject *)
{
    close();
}

void TMainForm1::CopyButtonClick(QObject *)
{
    QGuiApplication::clipboard()->setText(FormatFontSnippet(EditHTML->Text()), QClipboard::Clipboard);
}

void TMainForm1::Black1Click(QObject *)
{
    SetColour(0, 0, 0);
}

void TMainForm1::Red1Click(QObject *)
{
    SetColour(255, 0, 0);
}

void TMainForm1::Green1Click(QObject *)
{
    SetColour(0, 255, 0);
}

void TMainForm1::Blue1Click(QObject *)
{
    SetColour(0, 0, 255);
}

void TMainForm1::Cyan1Click(QObject *)
{
    SetColour(0, 255, 255);
}

void TMainForm1::Magenta1Click(QObject *)
{
    SetColour(255, 0, 255);
}

void TMainForm1::Yellow1Click(QObject *)
{
    SetColour(255, 255, 0);
}

void TMainForm1::White1Click(QObject *)
{
    SetColour(255, 255, 255);
}

void TMainForm1::Help1Click(QObject *)
{
    if (!HelpForm1)
        return;
    HelpForm1->setVisible(!HelpForm1->Visible());
    Timer1->Tick();
    // The user goes on in this window, on the control that had the focus.
    if (!isActiveWindow()) {
        if (!isVisible() || !isEnabled())
            throw std::runtime_error("Cannot focus a disabled or invisible window");
        activateWindow();
    }
}

void TMainForm1::FormKeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    // Shift+F10 opens the swatch's menu as the Menu key does.
    if (Key == Qt::Key_F10 &&
        (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier &&
        focusWidget() == Panel2) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), Shift);
        QCoreApplication::sendEvent(Panel2, &request);
        Key = 0;
        return;
    }
    if (Key == Qt::Key_Escape && Picker && Picker->Busy()) {
        Picker->Cancel();
        Key = 0;
        return;
    }
    if (Key == Qt::Key_F1)
        Help1Click(nullptr);
    // F10 opens the drop-down menu at its button, as it opens a window's main menu on the common
    // desktops, with its first item active: the keyboard's and a screen reader's way to the menu.
    // The button itself stays out of the tab order. Shift+F10 and the other combinations are left
    // to the control with the focus.
    if (Key == Qt::Key_F10 && !(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        ToolbarButton971->DropDown(true);
        Key = 0;
    }
}

// The timer ticks on each event that can change a mark: the help window shown or hidden (by this
// window, or by its own close box or F1), the language switched, and the menu about to open. From
// its first tick on it follows the help window's own showing and hiding.
void TMainForm1::Timer1Timer(QObject *)
{
    if (HelpForm1)
        connect(HelpForm1, &TForm::VisibleChanged, Timer1, &TTimer::Tick, Qt::UniqueConnection);
    Help1->setChecked(HelpForm1 && HelpForm1->Visible());
    English1->setChecked(Language == LanguageEnglish);
    Finnish1->setChecked(Language == LanguageFinnish);
}

// Languages.

void TMainForm1::English1Click(QObject *)
{
    switchLanguage(LanguageEnglish);
}

void TMainForm1::Finnish1Click(QObject *)
{
    switchLanguage(LanguageFinnish);
}

void TMainForm1::setCaption(CaptionTarget target, const QString &text)
{
    switch (target) {
    case CaptionTarget::LabelR:
        return LabelR->SetCaption(text);
    case CaptionTarget::LabelG:
        return LabelG->SetCaption(text);
    case CaptionTarget::LabelB:
        return LabelB->SetCaption(text);
    case CaptionTarget::LabelHTML:
        return LabelHTML->SetCaption(text);
    case CaptionTarget::CopyButton:
        return CopyButton->setText(text);
    case CaptionTarget::CloseButton:
        return CloseButton->setText(text);
    case CaptionTarget::Black1:
        return Black1->setText(text);
    case CaptionTarget::Red1:
        return Red1->setText(text);
    case CaptionTarget::Green1:
        return Green1->setText(text);
    case CaptionTarget::Blue1:
        return Blue1->setText(text);
    case CaptionTarget::Magenta1:
        return Magenta1->setText(text);
    case CaptionTarget::Cyan1:
        return Cyan1->setText(text);
    case CaptionTarget::Yellow1:
        return Yellow1->setText(text);
    case CaptionTarget::White1:
        return White1->setText(text);
    case CaptionTarget::English1:
        return English1->setText(text);
    case CaptionTarget::Finnish1:
        return Finnish1->setText(text);
    case CaptionTarget::Help1:
        return Help1->setText(text);
    }
}

// Picking from the screen.

// The swatch's context menu: a right click on the swatch, or the Menu key or Shift+F10 while its
// frame has the focus. The item also has a shortcut of the window, Ctrl+P (P for pick and poimi),
// which neither the text boxes nor the sliders take, nor the common desktops.
void TMainForm1::buildSwatchMenu()
{
    SwatchMenu = new QMenu(this);
    SwatchMenu->setObjectName(QStringLiteral("SwatchMenu"));
    PickFromScreen1 = SwatchMenu->addAction(PickString(PickText::PickFromScreen, LanguageEnglish));
    PickFromScreen1->setObjectName(QStringLiteral("PickFromScreen1"));
    PickFromScreen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PickFromScreen1->setShortcutContext(Qt::WindowShortcut);
    addAction(PickFromScreen1);
    // An item pressed through a screen reader leaves the menu open: it closes, as a click closes it,
    // and lets the pointer and the keyboard go before the pick takes them.
    connect(SwatchMenu, &QMenu::triggered, SwatchMenu, &QMenu::close);
    Panel2->installEventFilter(this);
}

bool TMainForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The toolkit tells the window itself when a drag enters it or leaves it, and its widgets when
    // the drag crosses from one to another (the background, a text box): a drag that enters the
    // window is another drag.
    if (watched == windowHandle() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragLeave))
        dragOffer.reset();
    if (watched == Panel2 && event->type() == QEvent::ContextMenu) {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        // From the keyboard the menu opens on the swatch, from the mouse where it was clicked.
        const QPoint at = request->reason() == QContextMenuEvent::Mouse
                              ? request->globalPos()
                              : Panel2->mapToGlobal(QPoint(Panel2->width() / 2, Panel2->height() / 2));
        SwatchMenu->popup(at);
        return true;
    }
    if (event->type() == QEvent::Expose && pickWhenShown && windowHandle() == watched &&
        windowHandle()->isExposed()) {
        pickWhenShown = false;
        // The window's drag events stay watched.
        if (!watchingDrags)
            windowHandle()->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { Dispatch([this] { PickFromScreen1Click(nullptr); }); }, Qt::QueuedConnection);
    }
    return TForm::eventFilter(watched, event);
}

void TMainForm1::PickWhenShown()
{
    QWindow *native = windowHandle();
    if (native && native->isExposed()) {
        PickFromScreen1Click(nullptr);
        return;
    }
    pickWhenShown = true;
    if (!native) {
        create();
        native = windowHandle();
    }
    native->installEventFilter(this);
}

void TMainForm1::SetColourPick(ColourPick *pick)
{
    Picker = pick;
    Picker->SetSampleSize(PickSampleSize);
    connect(Picker, &ColourPick::Finished, this,
            [this](ColourPick::Outcome outcome, int red, int green, int blue, PickFailure failure) {
                Dispatch([=, this] { PickerFinished(outcome, red, green, blue, failure); });
            });
    // A screen reader follows the sample under the loupe: its code, and its size with it when the
    // size has changed, as one text (a burst of texts is spoken as the latest only).
    connect(Picker, &ColourPick::SampleChanged, this,
            [this](ColourPick::SampleNews news, int red, int green, int blue, int size) {
                const QString code = FormatHTMLCode(PackColour(red, green, blue));
                Announce(this, news == ColourPick::SampleNews::Resized
                                   ? PickString(PickText::SampleSize, Language).arg(size).arg(code)
                                   : code);
            });
}

void TMainForm1::PickFromScreen1Click(QObject *)
{
    if (!Picker)
        SetColourPick(CreateColourPick(this));
    if (Picker->Busy() || !Picker->Start(this))
        return;
    // While a pick is under way, Esc in this window ends the pick, not the program. A pick that
    // has already ended (its Finished set Esc back) leaves Esc closing the window.
    CloseButton->Cancel = !Picker->Busy();
}

void TMainForm1::PickerFinished(ColourPick::Outcome outcome, int red, int green, int blue,
                                PickFailure failure)
{
    // Esc closes the window again unless the next pick is already under way: the end of a pick
    // arrives queued, after a Ctrl+P pressed right after it may have started another.
    CloseButton->Cancel = !Picker->Busy();
    if (outcome == ColourPick::Outcome::Picked)
        SetColour(red, green, blue);
    // The end of the pick, for a screen reader; a failure is said by its message.
    if (outcome == ColourPick::Outcome::Picked)
        Announce(this,
                 PickString(PickText::Picked, Language).arg(FormatHTMLCode(PackColour(red, green, blue))));
    else if (outcome == ColourPick::Outcome::Cancelled)
        Announce(this, PickString(PickText::PickCancelled, Language));
    QString message;
    if (outcome == ColourPick::Outcome::Failed) {
        PickText text = PickText::NoScreen;
        switch (failure) {
        case PickFailure::NoSessionBus:
            text = PickText::NoSessionBus;
            break;
        case PickFailure::NoPortal:
            text = PickText::NoPortal;
            break;
        case PickFailure::NoScreenshotPortal:
            text = PickText::NoScreenshotPortal;
            break;
        case PickFailure::PortalTooOld:
            text = PickText::PortalTooOld;
            break;
        case PickFailure::PortalFailed:
            text = PickText::PortalFailed;
            break;
        case PickFailure::NoColourInResult:
            text = PickText::NoColourInResult;
            break;
        case PickFailure::CannotGrab:
            text = PickText::CannotGrab;
            break;
        case PickFailure::PortalGone:
            text = PickText::PortalGone;
            break;
        case PickFailure::PortalNoAnswer:
            text = PickText::PortalNoAnswer;
            break;
        case PickFailure::UnsupportedDepth:
            text = PickText::UnsupportedDepth;
            break;
        case PickFailure::PortalTimedOut:
            text = PickText::PortalTimedOut;
            break;
        case PickFailure::None:
        case PickFailure::NoScreen:
            text = PickText::NoScreen;
            break;
        }
        message = PickString(text, Language);
    }
    if (PickForScript) {
        PickForScript = false;
        ScriptPickOutcome = outcome;
        ScriptPickMessage = message;
        close();
        return;
    }
    if (!message.isEmpty())
        ShowErrorMessage(message);
}

void TMainForm1::switchLanguage(int language)
{
    for (const Caption &row : CaptionTable())
        setCaption(row.target, CaptionText(row, language));
    applyAccessibleTexts(language);
    Language = language;
    UseToolkitTranslation(language);
    if (HelpForm1)
        HelpForm1->SetHelpText();
    PickFromScreen1->setText(PickString(PickText::PickFromScreen, language));
    Timer1->Tick();
}

// Placement: centred on the primary screen at the first showing only.

void TMainForm1::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    if (QWindow *native = windowHandle(); native && !watchingDrags) {
        watchingDrags = true;
        native->installEventFilter(this);
    }
    if (centred || event->spontaneous())
        return;
    centred = true;
    CentreOnScreen();
}

void TMainForm1::changeEvent(QEvent *event)
{
    TForm::changeEvent(event);
    // Minimising the main window minimises the whole program: a shown help window goes down with
    // it and comes back with it. It stays shown all the while.
    if (event->type() != QEvent::WindowStateChange || !HelpForm1 || !HelpForm1->Visible())
        return;
    const bool minimised = windowState() & Qt::WindowMinimized;
    const bool helpMinimised = HelpForm1->windowState() & Qt::WindowMinimized;
    if (minimised && !helpMinimised) {
        HelpForm1->setWindowState(HelpForm1->windowState() | Qt::WindowMinimized);
    } else if (!minimised && helpMinimised) {
        // Clearing the state maps the window again, which restores it where the window manager
        // unmaps minimised windows. One that keeps them mapped (mutter) restores a window only on
        // a request to activate it. Either may give the help window the keyboard: the request to
        // activate this window, which the window manager takes after those, gives it back.
        HelpForm1->setWindowState(HelpForm1->windowState() & ~Qt::WindowMinimized);
        const QWindow *help = HelpForm1->windowHandle();
        if (help && help->isExposed())
            HelpForm1->activateWindow();
        activateWindow();
    }
}

// Drag and drop.

// A drag's answer is found when it enters the window and kept until it leaves the window or drops:
// its moves, its crossings of the text boxes and its drop ask its source nothing again. A drag whose source
// died never left, and the toolkit gives the next drag from another program as its moves, with the same data
// object: a drag from another source is another drag. Taking a colour leaves the dragged data where it was:
// the window takes a drop only as a copy.
std::optional<ColourValue> TMainForm1::offeredColour(const QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction))
        return std::nullopt;
    const quint32 source = DragSourceWindow();
    if (!dragOffer || dragOffer->data != event->mimeData() || dragOffer->source != source) {
        dragOffer = DragOffer{event->mimeData(), source, droppedColour(event->mimeData())};
        // A source that died while it was asked can no longer end its drag.
        if (!dragOffer->colour && source != 0 && DragSourceWindow() == 0)
            EndDragOfGoneSource(this, source);
    }
    return dragOffer->colour;
}

void TMainForm1::dragEnterEvent(QDragEnterEvent *event)
{
    answerDrag(event, offeredColour(event).has_value());
}

void TMainForm1::dragMoveEvent(QDragMoveEvent *event)
{
    answerDrag(event, offeredColour(event).has_value());
}

void TMainForm1::dropEvent(QDropEvent *event)
{
    const std::optional<ColourValue> colour = offeredColour(event);
    dragOffer.reset();
    answerDrag(event, colour.has_value());
    if (colour)
        SetColour(RedOf(*colour), GreenOf(*colour), BlueOf(*colour));
}
