#pragma once
#include <QString>
#include <QStringList>
#include <memory>

// Services that need a window but are called from core code. The window build installs real
// ones; tests install scripted ones. Without one installed, each gives the "cancelled" answer.

// The master data browser in pick mode (kinds 61-64) and the lookup query form (other kinds).
class Picker {
public:
    virtual ~Picker() = default;
    // Returns the picked ID as text, empty when the user cancelled.
    virtual QString pick(int kind, const QString& typedCode, bool exact) = 0;
};

// The main window's progress bar.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void show(const QString& text, int maximum) = 0;
    virtual void step(int position) = 0;
    virtual void hide() = 0;
};

// File dialogs.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& suggested, const QString& filter) = 0;
};

// Opening a document or folder with its program.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual bool open(const QString& path) = 0;
};

void SetPicker(std::unique_ptr<Picker> p);
Picker* CurrentPicker();
void SetProgressSink(std::unique_ptr<ProgressSink> p);
ProgressSink* CurrentProgress();
void SetFileChooser(std::unique_ptr<FileChooser> p);
FileChooser* CurrentFileChooser();
void SetFileOpener(std::unique_ptr<FileOpener> p);
FileOpener* CurrentFileOpener();

// Progress helpers that do nothing when no progress bar is installed.
void ShowProgress(const QString& text, int maximum);
void StepProgress(int position);
void HideProgress();

// Opens a document with its program; reports a failure in a box titled "提示".
bool ShellOpenFile(const QString& path);
// Starts a program detached; reports a failure in a message carrying the program's title.
bool ShellRun(const QString& path, const QStringList& args = {});
