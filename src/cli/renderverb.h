#pragma once

#include <QStringList>

struct TVerbIo;

// The verb's name, shared with main, which must know before the verb runs
// that this one draws text and so needs a QGuiApplication.
extern const char* const RenderVerbName;
extern const char* const RenderVerbUsage;

// Draws the project as the virtual screen shows it in the chosen mode and
// writes the picture as a PNG of the project's size. Needs a QGuiApplication
// (the pixel numbers are text). Status 0 when the picture was written, 1 when
// the project could not be read or the file not written.
int RunRenderVerb(const QStringList& args, TVerbIo& io);
