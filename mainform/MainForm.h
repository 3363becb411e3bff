// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: three sliders and three boxes for red, green and blue, the HTML code box, the
// swatch, Copy and Close, and the drop-down menu of presets, languages and help.
#pragma once

#include "Controls.h"
#include "Form.h"
#include "ToolbarButton.h"

#include <Captions.h>
#include <ColourModel.h>
#include <ColourPick.h>
#include <Language.h>

#include <QAction>
#include <QMenu>

#include <cstdint>
#include <optional>

class TMainForm1 : public TForm
{
    Q_OBJECT

public:
    // systemLanguageId decides the start-up language: Finnish exactly when its primary language
    // is Finnish.
    explicit TMainForm1(std::uint16_t systemLanguageId = SystemDefaultLanguageId());
    ~TMainForm1() override;

    TPanel *Panel1;
    TLabel *LabelR;
    TLabel *LabelG;
    TLabel *LabelB;
    TEdit *EditHTML;
    TLabel *LabelHTML;
    TButton *CloseButton;
    TTrackBar *TrackBarR;
    TTrackBar *TrackBarG;
    TTrackBar *TrackBarB;
    TPanel *Panel2;
    TEdit *EditR;
    TEdit *EditG;
    TEdit *EditB;
    TButton *CopyButton;
    TToolbarButton97 *ToolbarButton971;
    QMenu *PopupMenu;
    QAction *English1;
    QAction *Finnish1;
    QAction *N1;
    QAction *Red1;
    QAction *Blue1;
    QAction *Green1;
    QAction *Magenta1;
    QAction *Cyan1;
    QAction *Yellow1;
    QAction *White1;
    QAction *Black1;
    TShape *Shape;
    QAction *N2;
    QAction *Help1;
    TTimer *Timer1;
    // The swatch's context menu, with its one item, and the pick it starts (made on first use).
    QMenu *SwatchMenu;
    QAction *PickFromScreen1;
    ColourPick *Picker = nullptr;
    // The size of the sample the picks start with (--sample); the pick keeps it from then on.
    int PickSampleSize = 1;
    bool Updating = false;

    // For a script (--pick --print): the pick's end closes the window, and how it ended is kept.
    bool PickForScript = false;
    ColourPick::Outcome ScriptPickOutcome = ColourPick::Outcome::Cancelled;
    QString ScriptPickMessage;

    ColourValue GetColour() const;
    void SetColour(int red, int green, int blue);
    void UpdateHTML();

    void EditRChange(QObject *Sender);
    void EditGChange(QObject *Sender);
    void EditBChange(QObject *Sender);
    void EditHTMLChange(QObject *Sender);
    void TrackBarRChange(QObject *Sender);
    void TrackBarGChange(QObject *Sender);
    void TrackBarBChange(QObject *Sender);

    void CloseButtonClick(QObject *Sender);
    void CopyButtonClick(QObject *Sender);
    void Black1Click(QObject *Sender);
    void Red1Click(QObject *Sender);
    void Green1Click(QObject *Sender);
    void Blue1Click(QObject *Sender);
    void Cyan1Click(QObject *Sender);
    void Magenta1Click(QObject *Sender);
    void Yellow1Click(QObject *Sender);
    void White1Click(QObject *Sender);
    void Help1Click(QObject *Sender);
    void English1Click(QObject *Sender);
    void Finnish1Click(QObject *Sender);
    void Timer1Timer(QObject *Sender);
    void PickFromScreen1Click(QObject *Sender);
    void PickerFinished(ColourPick::Outcome outcome, int red, int green, int blue, PickFailure failure);

    // Starts a pick once the window is on the screen (now, when it already is).
    void PickWhenShown();
    // The pick the window uses from now on, instead of the one made on first use.
    void SetColourPick(ColourPick *pick);

    void FormKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // A colour dropped onto the swatch or the window's background is set through SetColour: a
    // dragged colour (application/x-color) or a text that is a valid code once the white space
    // around it is removed. Anything else is refused while it is dragged over the window. Drops into
    // the text boxes are the boxes' own.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The answer to the drag over the window, found once when it entered the window.
    struct DragOffer
    {
        const QMimeData *data;
        quint32 source;
        std::optional<ColourValue> colour;
    };
    std::optional<DragOffer> dragOffer;
    std::optional<ColourValue> offeredColour(const QDropEvent *event);
    // Whether the window's own drag events are watched (from its first show on).
    bool watchingDrags = false;

    void buildLayout();
    void buildMenu();
    void buildSwatchMenu();
    void bindEvents();
    void componentChanged(TEdit *box, TTrackBar *slider);
    void sliderChanged(TTrackBar *slider, TEdit *box);
    void switchLanguage(int language);
    void setCaption(CaptionTarget target, const QString &text);
    QWidget *accessibleTarget(AccessibleTarget target) const;
    void applyAccessibleTexts(int language);
    void nameSwatch();

    bool centred = false;
    bool pickWhenShown = false;
    // The swatch frame's name in the language in force, before the colour's code.
    QString swatchName;
};

extern TMainForm1 *MainForm1;
