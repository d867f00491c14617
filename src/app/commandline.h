#pragma once

#include <QString>
#include <QStringList>

class TLogSink;

// What the command line can ask of the program.
class TCommandLineHost {
public:
    virtual ~TCommandLineHost() = default;
    virtual TLogSink& Log() = 0;
    virtual bool HasProject() const = 0;
    // Generates a new project from the new-project dialog's stored values.
    virtual void NewProject() = 0;
    virtual void OpenProjectFile(const QString& fileName) = 0;
    virtual void OpenScript(const QString& fileName) = 0;
    virtual QString DefaultLayoutFileName() const = 0;
};

// Reads the arguments (without the program name) once, acting on each as it
// comes, and returns the layout file to use. Problems are logged, never fatal.
//   file names    the last one is opened, unless -N made a project; a
//                 script (".sc") opens in the script panel, as with -S
//   -L <file>     layout file;   -S <file>  script to open
//   -N            new project;   -D         debug messages
// Option letters match in either case; the value of -L and -S is always the
// next argument, whatever it looks like.
QString ProcessCommandLine(const QStringList& arguments, TCommandLineHost& host);

// What "--version" or "--help" (-h) among the arguments asks to be printed
// before the program ends, without a window; empty when neither is there.
QString ImmediateAnswer(const QStringList& arguments);

// The program's version with those of the libraries it runs on, one line.
QString VersionLine();
