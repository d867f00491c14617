#pragma once

#include <QString>

class TProject;

// What an export of the animation did: the pictures it wrote, or why it
// wrote nothing.
struct TExportResult {
    QString Error;
    int Pictures = 0;
    bool Ok() const { return Error.isEmpty(); }
};

// The animation as the preview plays it on the virtual screen in show mode,
// frame after frame, each picture with its frame's time. Both exports draw
// into the project they are given (its template colours and mode change), so
// the window hands them a copy (TProjectCopy), the tool the project it read.
// The scale draws at a zoom of the screen (TScreenPicture).
namespace AnimationExport {

// A GIF that loops for ever, as the preview does. A frame's time of T steps
// of 10 ms becomes a delay of T centiseconds. Frames of time 0, which the
// preview shows for 1 ms, are left out, since viewers show a delay of 0 as
// 100 ms; when every frame has time 0, each gets 1 centisecond. Equal
// consecutive pictures count once.
TExportResult WriteGif(TProject& project, const QString& fileName, double scale = 1);

// One PNG per frame (frame-0001.png, ...: as many digits as the count
// needs, at least four) and frames.ffconcat, the list that ffmpeg's concat
// demuxer reads with each picture's duration, so that
// "ffmpeg -f concat -i frames.ffconcat out.mp4" keeps the timing. The
// folder must be new or empty: no file of the user's is ever replaced.
TExportResult WritePngs(TProject& project, const QString& folder, double scale = 1);

// True when the folder holds files and each is a picture or the list of an
// earlier export of this kind: what an export that was stopped half-way, or
// one the user wants to make again, leaves. Such a folder may be offered for
// replacing; any other file in it, a link or a subfolder makes it false.
bool HoldsOnlyEarlierFrames(const QString& folder);
// Deletes the files of an earlier export from the folder, which is checked
// again first. The error's message, or an empty string.
QString RemoveEarlierFrames(const QString& folder);

// The name of the ffmpeg list in the folder.
extern const char* const ConcatListName;
// "frame-0001.png": the number-th of count pictures, with as many digits as
// the count needs and at least four, so the names sort in playing order.
QString PictureName(int number, int count);

} // namespace AnimationExport
