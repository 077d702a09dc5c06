#pragma once
#include <QString>
#include <memory>

// Button and icon flags of a message box, and the codes of the button pressed.
enum MsgFlag : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
};
enum MsgResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Every message box of the program goes through the installed prompter: the window build
// installs one on QMessageBox, tests a scripted one that records and answers.
class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a modal box; returns the button pressed (MsgResult).
    virtual int message(const QString& text, const QString& caption, unsigned flags) = 0;
    // Asks for one line of text (a password when secret); false when cancelled.
    virtual bool inputText(const QString& caption, const QString& label, bool secret, QString& value)
    {
        (void)caption; (void)label; (void)secret; (void)value;
        return false;
    }
};

// Installs p (owned) and returns the previous one. Without one, messages go to standard error
// and questions are answered with Cancel.
std::unique_ptr<Prompter> SetPrompter(std::unique_ptr<Prompter> p);
Prompter& CurrentPrompter();

int ShowMsgBox(const QString& text, const QString& caption = QStringLiteral("提示"), unsigned flags = 0);

// The numbered message catalogue: 0-9 information, 10-19 errors, 20-29 questions (24 asks
// Yes/No/Cancel). Returns the button pressed, or 0 when the code shows nothing.
int ShowSysMsg(int code, const QString& text = QString());
QString SysMsgText(int code); // the built-in text of a code, empty when it has none
