#pragma once

#include <QDialog>

#include <functional>

class QSlider;
class QSpinBox;
class TActions;
class TDocument;
class TLogSink;
class TPrompter;

// How strongly the venue picture shows; the screen follows the slider
// while it moves.
class TVenueOpacityDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVenueOpacityDlg(QWidget* parent);
    int Opacity() const;
    void SetOpacity(int percent);
    QSlider* Slider() const { return FSlider; }
    QSpinBox* Spin() const { return FSpin; }

signals:
    void OpacityChanged(int percent);

private:
    QSlider* FSlider;
    QSpinBox* FSpin;
};

// The picture of the venue behind the layout in template design: set,
// made fainter or stronger, removed; each one undo step.
class TVenueCommands {
public:
    struct TUses {
        TDocument& Document;
        std::function<TPrompter&()> Prompter;
        TLogSink& Log;
        // Where the dialog opens.
        QWidget& Main;
    };
    explicit TVenueCommands(const TUses& uses) : FUses(uses) {}

    void Wire(const TActions& actions);

    void SetPicture();
    void Opacity();
    void Remove();

private:
    TUses FUses;
};
