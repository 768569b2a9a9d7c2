#pragma once

// Four platform events that reach scripts once per frame: the display list changed, the user finished
// acting on a banner ad, a banner ad loaded, an interstitial ad loaded. The shell's callbacks only raise a
// flag; the player loop delivers the raised ones, after the time update, by calling the static script
// methods Display.FireDisplaysUpdated, ADBannerView.FireBannerWasClicked, ADBannerView.FireBannerWasLoaded
// and ADInterstitialAd.FireInterstitialWasLoaded, in that order. Main thread only.

void QueueDisplaysUpdatedEvent();
void QueueBannerWasClickedEvent();
void QueueBannerWasLoadedEvent();
void QueueInterstitialWasLoadedEvent();

// Calls the method of each raised flag (an exception is logged and does not stop the others), then lowers
// the flag. A flag raised several times before the frame delivers one event.
void DeliverPlatformEvents();
