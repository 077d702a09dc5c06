#pragma once
#include "app/prompter.h"
#include "app/uiservices.h"

// The window build's message boxes and file dialogs.
class MessageBoxPrompter : public Prompter {
public:
    int message(const QString& text, const QString& caption, unsigned flags) override;
    bool inputText(const QString& caption, const QString& label, bool secret, QString& value) override;
};

class DialogFileChooser : public FileChooser {
public:
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& suggested, const QString& filter) override;
};

class DesktopFileOpener : public FileOpener {
public:
    bool open(const QString& path) override;
};

// Installs the window versions of the ground floor's services (message boxes, file dialogs,
// opening files); the windows of the subsystems are registered by the shell (InstallWindows).
void InstallWidgetServices();
