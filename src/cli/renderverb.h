#pragma once

#include <QStringList>

struct TVerbIo;

// The verb's name, shared with DrawsPictures, which must know before the verb
// runs that this one draws text and so needs a QGuiApplication.
extern const char* const RenderVerbName;
extern const char* const RenderVerbUsage;

// Draws the project as the virtual screen shows it in the chosen mode and
// writes the picture as a PNG of the project's size, or of the screen's at a
// zoom. With --animate, every frame as the preview shows it, into a GIF or a
// folder of PNGs (see AnimationExport). Needs a QGuiApplication (the pixel
// numbers are text). Status 0 when the pictures were written, 1 when the
// project could not be read or the files not written.
int RunRenderVerb(const QStringList& args, TVerbIo& io);
