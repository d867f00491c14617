#pragma once

#include "template.h"

#include <memory>

enum TProjectMode { modeTemplateEdit = 0, modeAnimationEdit = 1, modeAnimationShow = 2 };

// The one document of the program.
class TProject {
public:
    TProject();
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    TProjectMode Mode() const { return FMode; }
    void SetMode(TProjectMode mode);

    // True when the project differs from its file.
    bool Modyfied() const { return FModyfied; }

    TTemplate& Template() { return *FTemplate; }
    const TTemplate& Template() const { return *FTemplate; }
    qint32 PixelCount() const { return FTemplate->Pixels().Count(); }
    qint32 CloneCount() const { return FTemplate->Clones().Count(); }

private:
    // Only a real change of a property of the project's objects marks it.
    friend class TClone;
    friend class TFrame;
    void MarkModified() { FModyfied = true; }

    TProjectMode FMode = modeTemplateEdit;
    bool FModyfied = false;
    std::unique_ptr<TTemplate> FTemplate;
};
