// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One pick of a colour from the screen, however the desktop lets the program take it: by itself on
// an X11 screen, or through the desktop portal in a Wayland session, where an X11 client sees only
// black where other programs' windows are.
#pragma once

#include <QObject>

class QWidget;

// Why a pick gave no colour although it was not cancelled. The window says it in its language.
enum class PickFailure
{
    None,
    NoSessionBus,       // no D-Bus session bus to reach the portal on
    NoPortal,           // no desktop portal on the session bus
    NoScreenshotPortal, // the portal has no Screenshot interface
    PortalTooOld,       // the Screenshot interface's version is below 2
    PortalFailed,       // the portal's request ended with a failure (response 2) or an error
    NoColourInResult,   // the portal answered without a colour
    CannotGrab,         // the pointer or the keyboard could not be grabbed
    NoScreen,           // no still picture of the screens could be taken
    PortalGone,         // the portal left the bus while a request was open
    PortalNoAnswer,     // the portal took no call: the bus gave up waiting for its reply
    UnsupportedDepth,   // the screen's pixels are of a depth the pick cannot read
    PortalTimedOut,     // the portal's request gave no answer in 30 seconds
};

class ColourPick : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Picked,
        Cancelled,
        Failed,
    };

    // What changed in the sample under the loupe during a pick, for a screen reader to follow.
    enum class SampleNews
    {
        Moved,   // an arrow key moved it
        Rested,  // the pointer came to rest
        Resized, // its size changed
    };

    using QObject::QObject;

    // Starts a pick for `window` (the window whose pick it is: the portal's parent, the window that
    // stays responsive meanwhile). Returns false, and starts nothing, while a pick is under way.
    virtual bool Start(QWidget *window) = 0;

    // Ends the pick under way as cancelled: nothing is taken. Does nothing when none is under way.
    virtual void Cancel() = 0;

    virtual bool Busy() const = 0;

    // The size of the sample a pick takes, in device pixels a side (1, 3, 5, 7 or 9); changed by the
    // user during a pick, it holds for the next picks too. A size that is not a sample's is left
    // aside. Sizes above 1 count where the program shows its own loupe: the desktop's own picker
    // takes one pixel.
    int SampleSize() const { return sampleSize; }
    void SetSampleSize(int size);

Q_SIGNALS:
    // Sent once for every Start that returned true, after the pick has ended and Busy() is false;
    // never inside Start itself, also when the pick's end is known there.
    // red, green and blue (0 to 255) count only for Picked; failure only for Failed.
    void Finished(ColourPick::Outcome outcome, int red, int green, int blue, PickFailure failure);
    // The sample under the loupe changed: its colour now and its size. Only the pick's own loupe
    // tells it; the desktop's own picker does not.
    void SampleChanged(ColourPick::SampleNews news, int red, int green, int blue, int size);

private:
    int sampleSize = 1;
};

// Makes the pick that suits the desktop the program runs on, owned by `parent`.
ColourPick *CreateColourPick(QObject *parent);
