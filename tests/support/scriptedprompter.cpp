/*
 * Test doubles for the prompter and picker that record each call and answer from queues the test
 * fills; PrompterScope installs both for one scope.
 */
#include "support/scriptedprompter.h"

int ScriptedPrompter::message(const QString& text, const QString& caption, unsigned flags)
{
    shown.push_back({text, caption, flags});
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no queued answer, boxes whose button set is yes/no or yes/no/cancel answer IDYES, and
    // all others answer IDOK.
    switch (flags & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
    }
}

bool ScriptedPrompter::inputText(const QString&, const QString& label, bool, QString& value)
{
    // The label is recorded as the text, so texts() and lastText() include input prompts as well.
    shown.push_back({label, QString(), 0});
    if (inputs.empty())
        return false;
    value = inputs.front();
    inputs.pop_front();
    return true;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

QString ScriptedPicker::pick(int kind, const QString& typedCode, bool exact)
{
    calls.push_back({kind, typedCode, exact});
    if (answers.empty())
        return QString();
    const QString a = answers.front();
    answers.pop_front();
    return a;
}

PrompterScope::PrompterScope()
{
    auto p = std::make_unique<ScriptedPrompter>();
    prompter_ = p.get();
    // The pointers are kept before ownership moves; the replaced prompter comes back on
    // destruction, while the picker is reset to null.
    previous_ = SetPrompter(std::move(p));
    auto k = std::make_unique<ScriptedPicker>();
    picker_ = k.get();
    SetPicker(std::move(k));
}

PrompterScope::~PrompterScope()
{
    SetPrompter(std::move(previous_));
    SetPicker(nullptr);
}
