#pragma once
#include "app/prompter.h"
#include "app/uiservices.h"
#include <QStringList>
#include <deque>
#include <vector>

// Records every message box and answers with the buttons a test queued (IDOK, or the first
// button of the box, when the queue is empty). Installed by PrompterScope for one test.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        QString text;
        QString caption;
        unsigned flags;
    };
    int message(const QString& text, const QString& caption, unsigned flags) override;
    bool inputText(const QString& caption, const QString& label, bool secret, QString& value) override;

    std::vector<Shown> shown;
    std::deque<int> answers;
    std::deque<QString> inputs; // answers to inputText; empty queue = cancelled
    QStringList texts() const;
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
};

class ScriptedPicker : public Picker {
public:
    struct Call { int kind; QString code; bool exact; };
    QString pick(int kind, const QString& typedCode, bool exact) override;
    std::vector<Call> calls;
    std::deque<QString> answers;
};

// Installs a fresh scripted prompter and picker for the lifetime of the scope.
class PrompterScope {
public:
    PrompterScope();
    ~PrompterScope();
    ScriptedPrompter& prompter() { return *prompter_; }
    ScriptedPicker& picker() { return *picker_; }

private:
    ScriptedPrompter* prompter_;
    ScriptedPicker* picker_;
    std::unique_ptr<Prompter> previous_;
};
