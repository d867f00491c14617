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

// One argument, or one option with its value, as the command line reads it.
struct TArgument {
    enum TKind { ProjectFile, ScriptFile, LayoutFile, NewProject, DebugMessages, Invalid };
    TKind Kind;
    // The file name, or for an invalid option the text after its "-".
    QString Value;
    // Where the value stands among the arguments; -1 for an option without
    // one, and for -L or -S as the last argument, whose value reads as empty.
    int Index = -1;
};

// The arguments in their order, each read once the same way for the start
// of the program and for a later start that hands its arguments over.
QList<TArgument> ReadArguments(const QStringList& arguments);

// The files that a later start of the program names: the project that its
// command line would open (the last name that is not a script) and the
// scripts in their order. Empty names open nothing and are left out.
struct TNamedFiles {
    QString Project;
    QStringList Scripts;
    bool IsEmpty() const { return Project.isEmpty() && Scripts.isEmpty(); }
};
TNamedFiles NamedFiles(const QStringList& arguments);

// The arguments with every file name in them (file names, the values of -L
// and -S) made absolute against folder, so that a copy of the program that
// runs in another folder finds the same files.
QStringList AbsoluteFileArguments(const QStringList& arguments, const QString& folder);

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
