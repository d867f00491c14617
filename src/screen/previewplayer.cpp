#include "previewplayer.h"

#include "document/document.h"

#include <QTimer>

TPreviewPlayer::TPreviewPlayer(TDocument& document, QObject* parent)
    : QObject(parent), FDocument(document), FAnimationTimer(new QTimer(this)), FTrialTimer(new QTimer(this))
{
    FAnimationTimer->setObjectName(QStringLiteral("AnimationTimer"));
    FAnimationTimer->setTimerType(Qt::PreciseTimer);
    FAnimationTimer->setInterval(1);
    connect(FAnimationTimer, &QTimer::timeout, this, &TPreviewPlayer::AnimationTimerTimer);
    FTrialTimer->setTimerType(Qt::PreciseTimer);
    connect(FTrialTimer, &QTimer::timeout, this, &TPreviewPlayer::TrialTimerTimer);
}

TProject* TPreviewPlayer::Project() const
{
    return FDocument.Project();
}

void TPreviewPlayer::StartAnimation(int fromFrame)
{
    if (FOnRunning)
        FOnRunning(true);
    const int count = Project() ? Project()->FrameCount() : 0;
    FFrameIndex = fromFrame > 0 && fromFrame < count ? fromFrame : 0;
    FPreviewClock.start();
    FPreviewInfoAt = -InfoPeriodMs;
    FAnimationTimer->start();
}

void TPreviewPlayer::StopAnimation()
{
    if (FOnRunning)
        FOnRunning(false);
    FFrameIndex = 0;
    const bool running = FAnimationTimer->isActive();
    FAnimationTimer->stop();
    // No frame plays any more, so the line has none to tell.
    if (FInfoSink)
        FInfoSink(QString());
    if (running)
        emit FrameShown(-1);
}

bool TPreviewPlayer::AnimationRunning() const
{
    return FAnimationTimer->isActive();
}

void TPreviewPlayer::AnimationTimerTimer()
{
    TProject* project = Project();
    if (!project || project->FrameCount() == 0) {
        StopAnimation();
        return;
    }
    if (FFrameIndex >= project->FrameCount())
        FFrameIndex = 0;
    const TFrame* frame = project->Frame(FFrameIndex);
    // The frame just shown stays for its time; a time of 0 still gives 1 ms.
    FAnimationTimer->setInterval(frame->Time() * 10 + 1);
    project->TakeFrameColours(frame);
    if (FShowNow)
        FShowNow();
    const int shown = FFrameIndex;
    if (++FFrameIndex >= project->FrameCount())
        FFrameIndex = 0;
    emit FrameShown(shown);
    const qint64 elapsed = FPreviewClock.isValid() ? FPreviewClock.elapsed() : 0;
    if (FInfoSink && elapsed - FPreviewInfoAt >= InfoPeriodMs) {
        FPreviewInfoAt = elapsed;
        FInfoSink(QStringLiteral("Preview: frame %1 of %2, elapsed %3:%4")
                      .arg(shown + 1)
                      .arg(project->FrameCount())
                      .arg(elapsed / 60000)
                      .arg(double(elapsed % 60000) / 1000.0, 5, 'f', 2, QLatin1Char('0')));
    }
}

void TPreviewPlayer::StartTrial(std::vector<TFrame> frames)
{
    TProject* project = Project();
    if (!project)
        return;
    if (!FTrialBefore) {
        std::vector<TFramePixel> colours;
        colours.reserve(size_t(project->PixelCount()));
        for (const TPixel* pixel : project->Template().Pixels())
            colours.push_back(TFramePixel::Of(*pixel));
        FTrialBefore.emplace(TTrialBefore{TFrame(project, 0, std::move(colours)), project->Mode()});
        StopAnimation();
    }
    FTrialFrames = std::move(frames);
    FTrialIndex = 0;
    // The look of "Show animation" without its tool: brightness shows, and
    // the modal dialog keeps the user from the screen meanwhile.
    project->SetMode(modeAnimationShow);
    FTrialTimer->start(0);
}

void TPreviewPlayer::EndTrial()
{
    if (!FTrialBefore)
        return;
    FTrialTimer->stop();
    TProject* project = Project();
    project->TakeFrameColours(&FTrialBefore->Colours);
    project->SetMode(FTrialBefore->Mode);
    FTrialBefore.reset();
    FTrialFrames.clear();
    // The template's colours are back, in a mode that may be the trial's.
    FDocument.PictureEdited();
}

void TPreviewPlayer::TrialTimerTimer()
{
    TProject* project = Project();
    if (!project || FTrialFrames.empty())
        return;
    if (FTrialIndex >= FTrialFrames.size())
        FTrialIndex = 0;
    const TFrame& frame = FTrialFrames[FTrialIndex++];
    // As the preview times a frame.
    FTrialTimer->setInterval(frame.Time() * 10 + 1);
    project->TakeFrameColours(&frame);
    if (FShowNow)
        FShowNow();
}

void TPreviewPlayer::Drop()
{
    // The colours and the mode it borrowed belong to the project going.
    FTrialTimer->stop();
    FTrialBefore.reset();
    FTrialFrames.clear();
    StopAnimation();
}
