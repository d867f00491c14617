#pragma once

#include "project/frame.h"
#include "project/project.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

class QTimer;
class TDocument;

// Plays frames on the virtual screen: the animation preview, and the trial
// of frames an effect's dialog would write. The screen paints what it takes.
class TPreviewPlayer : public QObject {
    Q_OBJECT
public:
    explicit TPreviewPlayer(TDocument& document, QObject* parent = nullptr);

    // Paints the colours just taken into the template now.
    void SetShowNow(std::function<void()> show) { FShowNow = std::move(show); }
    // The preview starts (true) or stops: the screen locks what would
    // disturb it.
    void SetOnRunning(std::function<void(bool)> running) { FOnRunning = std::move(running); }
    // Tells which frame the preview shows and since when; empty once it stopped.
    void SetInfoSink(std::function<void(const QString&)> sink) { FInfoSink = std::move(sink); }

    // Plays the frames in a loop, the first time round from the given one.
    void StartAnimation(int fromFrame = 0);
    void StopAnimation();
    bool AnimationRunning() const;
    // The frame the preview shows next.
    int FrameIndex() const { return FFrameIndex; }
    void AnimationTimerTimer();

    // Plays frames that are not in the animation in a loop, looking as
    // "Show animation" shows them; called again, it plays the new frames.
    // EndTrial gives the template its colours and the project its mode back.
    void StartTrial(std::vector<TFrame> frames);
    void EndTrial();
    bool TrialRunning() const { return FTrialBefore.has_value(); }
    const std::vector<TFrame>& TrialFrames() const { return FTrialFrames; }
    void TrialTimerTimer();

    // The project goes: what the player borrowed from it goes with it.
    void Drop();

signals:
    // The preview shows this frame now; -1 when it stops.
    void FrameShown(int index);

private:
    TProject* Project() const;

    TDocument& FDocument;
    QTimer* FAnimationTimer;
    QTimer* FTrialTimer;
    std::function<void()> FShowNow;
    std::function<void(bool)> FOnRunning;
    std::function<void(const QString&)> FInfoSink;
    int FFrameIndex = 0;
    // Since the preview started; the info line tells it at most every
    // InfoPeriodMs, however short the frames.
    QElapsedTimer FPreviewClock;
    qint64 FPreviewInfoAt = 0;
    static constexpr qint64 InfoPeriodMs = 40;
    // What the trial borrowed: the template's colours as a frame, and the mode.
    struct TTrialBefore {
        TFrame Colours;
        TProjectMode Mode;
    };
    std::optional<TTrialBefore> FTrialBefore;
    std::vector<TFrame> FTrialFrames;
    size_t FTrialIndex = 0;
};
