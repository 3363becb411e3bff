// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the colour chains, one step per benchmark iteration: a slider swept over its whole range
// as a user drags it, and the eight presets in turn.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_chains [-callgrind]
#include "TestMain.h"

#include <MainForm.h>

#include <QAction>

class bench_Chains : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sliderSweepStep();
    void presetStep();
};

void bench_Chains::sliderSweepStep()
{
    // Each step writes the red box, the code box and the swatch; the sweep wraps from 255 to 0.
    TMainForm1 form(0x0409);
    form.TrackBarR->SetPosition(0);
    int position = 0;
    QBENCHMARK
    {
        position = (position + 1) % 256;
        form.TrackBarR->triggerAction(position == 0 ? QAbstractSlider::SliderToMinimum
                                                    : QAbstractSlider::SliderSingleStepAdd);
    }
    QCOMPARE(form.EditHTML->Text(), FormatHTMLCode(PackColour(position, 128, 128)));
}

void bench_Chains::presetStep()
{
    // Each step is one SetColour through a menu item's handler.
    TMainForm1 form(0x0409);
    const QList<QAction *> items = {form.Black1, form.Red1,     form.Green1,  form.Blue1,
                                    form.Cyan1,  form.Magenta1, form.Yellow1, form.White1};
    qsizetype next = 0;
    QBENCHMARK
    {
        items[next]->trigger();
        next = (next + 1) % items.size();
    }
    QVERIFY(ParseHTMLCode(form.EditHTML->Text()).valid);
}

TAVRIN_TEST_MAIN(bench_Chains)
#include "bench_chains.moc"
