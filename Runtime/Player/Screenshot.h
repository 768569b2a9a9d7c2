#pragma once

#include <string>

// Screenshots of the presented frame. A request is only recorded; the rendering surface's present
// preparation asks whether one is pending and captures it after the frame is rendered and before it is
// presented. The picture is encoded as an RGB PNG and written on one reused writer thread, so the frame
// waits for neither compression nor the disk. Main thread only, except the writer's own work.

// Records a request for the file name in the documents folder. A later request before the capture replaces
// it. The super-size factor is clamped to 0..16; 2 or more renders the screen factor × factor times with
// sub-pixel offsets into one larger picture.
void RequestScreenshot(const std::string& fileName, int superSize);
// The same for a full path (the player's --screenshot option).
void RequestScreenshotAtPath(const std::string& path, int superSize);
bool IsScreenshotPending();
// Captures a pending request from the back buffer and hands it to the writer; reports "Failed to capture
// screen shot" when nothing could be read. Clears the request either way.
void CaptureScreenshotNow();
// Joins the writer (engine clean-up, tests).
void WaitForScreenshotWriter();
